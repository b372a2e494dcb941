// The same seed and input give the same drive: two headless runs print byte-identical
// stores and traces, and another seed a different drive. Each run has a data folder of
// its own, all start empty.
#include <gtest/gtest.h>

#include <string>

#include "support/run_binary.h"

namespace {

using testing_support::runKorvanta;
using testing_support::TempDir;

TEST(Determinism, SameSeedAndInputGiveTheSameStoreAndTrace) {
  TempDir script;
  // Throttle, a lane change each way, and taps where the crash screen's continue sits.
  std::string input = "0 key down up\n300 key down left\n330 key up left\n900 key down right\n930 key up right\n";
  for (int k = 1; k < 60; ++k)
    input += std::to_string(k * 60) + " touch down 1 795 375\n" + std::to_string(k * 60 + 2) + " touch up 1 795 375\n";
  script.write("drive.txt", input);

  auto run = [&](uint64_t seed) {
    TempDir data;
    return runKorvanta({"--headless", "--scene", "PlayScene", "--frames", "3600", "--seed", std::to_string(seed),
                        "--data-dir", data.path(), "--set", "Dias=i:10", "--input", script.file("drive.txt"), "--trace",
                        "--print-store"});
  };
  auto first = run(11);
  auto second = run(11);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_NE(first.lastLine().find("\"Driven\""), std::string::npos) << first.lastLine();
  EXPECT_EQ(first.lastLine(), second.lastLine());
  EXPECT_EQ(first.err, second.err);
  // And the seed matters, so the equality above is not that of a drive nothing varies.
  auto other = run(12);
  ASSERT_EQ(other.exitCode, 0) << other.err;
  EXPECT_NE(first.lastLine() + first.err, other.lastLine() + other.err);
}

}  // namespace
