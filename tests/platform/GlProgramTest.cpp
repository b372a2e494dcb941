// Programs built when first used: a good one is linked with its samplers on their units,
// a bad one says nothing until then, logs once and stays empty.
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "gl_fixture.h"
#include "platform/sdl/gl_program.h"

namespace platform_test {
namespace {

constexpr const char* kVertex =
    "#version 330 core\nlayout(location = 0) in vec2 aPos;\n"
    "void main() { gl_Position = vec4(aPos, 0.0, 1.0); }\n";
constexpr const char* kFragment =
    "#version 330 core\nuniform sampler2D uA;\nuniform sampler2D uB;\n"
    "out vec4 c;\nvoid main() { c = texture(uA, vec2(0.5)) + texture(uB, vec2(0.5)); }\n";
constexpr const char* kBroken = "#version 330 core\nout vec4 c;\nvoid main() { c = undeclared; }\n";

TEST(GlProgramLazy, BuiltOnFirstUseWithItsSamplers) {
  if (!Gl::get().ok()) GTEST_SKIP() << Gl::get().error();
  platform::GlProgram p;
  p.define(kVertex, kFragment, "lazy", {{"uA", 3}, {"uB", 5}});
  engine::LogCapture log;
  ASSERT_TRUE(p.ready());
  EXPECT_NE(p.id(), 0u);
  GLint unit = -1;
  glGetUniformiv(p.id(), glGetUniformLocation(p.id(), "uA"), &unit);
  EXPECT_EQ(unit, 3);
  glGetUniformiv(p.id(), glGetUniformLocation(p.id(), "uB"), &unit);
  EXPECT_EQ(unit, 5);
  EXPECT_GE(p.location("uB"), 0);
  EXPECT_TRUE(log.lines().empty());
}

TEST(GlProgramLazy, ABrokenProgramLogsOnceAndDrawsNothing) {
  if (!Gl::get().ok()) GTEST_SKIP() << Gl::get().error();
  platform::GlProgram p;
  engine::LogCapture log;
  p.define(kVertex, kBroken, "broken");
  EXPECT_TRUE(log.lines().empty()) << "nothing is compiled before the first use";
  for (int i = 0; i < 3; ++i) {
    p.use();  // each frame's draw asks again
    EXPECT_EQ(p.id(), 0u);
    EXPECT_EQ(p.location("uA"), -1);
  }
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
  EXPECT_NE(log.lines()[0].text.find("broken"), std::string::npos) << log.lines()[0].text;
  EXPECT_FALSE(p.ready());
}

}  // namespace
}  // namespace platform_test
