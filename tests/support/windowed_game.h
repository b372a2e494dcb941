#pragma once
// A test that runs the shipped binary in its window loop without a display: SDL's offscreen
// video, a sound device that plays nowhere, and links never opened. Skipped in a build
// without the window backend.
#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace testing_support {

class WindowedGameTest : public ::testing::Test {
 protected:
  // A fixture of its own calls this first and returns if IsSkipped().
  void SetUp() override {
#if !defined(KORVANTA_HAVE_SDL)
    GTEST_SKIP() << "this build has no window backend (KORVANTA_BUILD_SDL=OFF)";
#endif
    env.set("SDL_VIDEODRIVER", "offscreen");
    env.set("SDL_AUDIODRIVER", "dummy");
    env.set("KORVANTA_OPEN_LINKS", "0");
  }
  ScopedEnv env;
};

}  // namespace testing_support
