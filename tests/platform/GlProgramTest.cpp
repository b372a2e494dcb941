// Programs built when first used: a good one is linked with its samplers on their units,
// a bad one says nothing until then, logs once and stays empty; the compiler let go
// between frames comes back for the next program.
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "gl_fixture.h"
#include "platform/sdl/gl_program.h"

namespace platform_test {
namespace {

constexpr const char* kVertex =
    "#version 330 core\nlayout(location = 0) in vec2 aPos;\n"
    "void main() { gl_Position = vec4(aPos, 0.0, 1.0); }\n";
// Both samplers feed the output, so the linker must keep them active; an unread uniform may be
// dropped and its location would then be -1.
constexpr const char* kFragment =
    "#version 330 core\nuniform sampler2D uA;\nuniform sampler2D uB;\n"
    "out vec4 c;\nvoid main() { c = texture(uA, vec2(0.5)) + texture(uB, vec2(0.5)); }\n";
// The undeclared name is the only error here: version and output are valid, so compilation fails
// at that name.
constexpr const char* kBroken = "#version 330 core\nout vec4 c;\nvoid main() { c = undeclared; }\n";

TEST(GlProgramLazy, BuiltOnFirstUseWithItsSamplers) {
  if (!Gl::get().ok()) GTEST_SKIP() << Gl::get().error();
  platform::GlProgram p;
  // Units 3 and 5 differ from each other and from 0, the value a sampler has after linking, so a
  // skipped or swapped assignment shows.
  p.define(kVertex, kFragment, "lazy", {{"uA", 3}, {"uB", 5}});
  engine::LogCapture log;
  ASSERT_TRUE(p.ready());
  EXPECT_NE(p.id(), 0u);
  // A failed query leaves the variable untouched: -1 then fails the check for 3, and a leftover 3
  // fails the check for 5.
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
  // The capture starts before define, so a compile made too early would be caught by the first
  // check.
  engine::LogCapture log;
  p.define(kVertex, kBroken, "broken");
  EXPECT_TRUE(log.lines().empty()) << "nothing is compiled before the first use";
  for (int i = 0; i < 3; ++i) {
    p.use();  // each frame's draw asks again
    EXPECT_EQ(p.id(), 0u);
    EXPECT_EQ(p.location("uA"), -1);
  }
  // Three rounds of use, id and location have asked for the program by now, and still only one
  // line may be there.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
  EXPECT_NE(log.lines()[0].text.find("broken"), std::string::npos) << log.lines()[0].text;
  EXPECT_FALSE(p.ready());
}

// The compiler let go between frames is built again by the next compile: programs that
// call built-in functions still link and draw what they say, however often it goes.
TEST(GlProgramCompiler, ProgramsBuildAndDrawAfterTheCompilerIsLetGo) {
  if (!Gl::get().ok()) GTEST_SKIP() << Gl::get().error();
  constexpr const char* kFill =
      "#version 330 core\nuniform float uK;\nout vec4 c;\n"
      "void main() { c = vec4(mix(0.0, 1.0, uK), clamp(sin(0.0) + uK, 0.0, 1.0), abs(-uK), 1.0); }\n";
  GLuint tex = 0, fbo = 0, vao = 0, vbo = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  // One triangle covers the whole target: its long edge from (3, -1) to (-1, 3) passes through (1,
  // 1), the far corner of clip space.
  const float tri[] = {-1.f, -1.f, 3.f, -1.f, -1.f, 3.f};
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(tri), tri, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glViewport(0, 0, 4, 4);
  // Tests that share the context may leave these on, and each of them could discard the triangle
  // or change its colour.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);

  engine::LogCapture log;
  // With uK = k each colour channel comes out as k: mix(0, 1, k), clamp(sin(0) + k, 0, 1) and
  // abs(-k). So 0.25 gives 0.25 * 255 = 63.75, stored as 64.
  const struct {
    float k;
    bool releaseBefore;
    Rgb want;
  } cases[] = {{0.25f, false, {64, 64, 64}}, {0.5f, true, {128, 128, 128}}, {1.f, true, {255, 255, 255}}};
  for (const auto& c : cases) {
    if (c.releaseBefore) platform::GlProgram::releaseCompiler();
    platform::GlProgram p;
    std::string error;
    ASSERT_TRUE(p.build(kVertex, kFill, "fill", &error)) << error;
    p.use();
    p.set("uK", c.k);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    unsigned char px[4] = {};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_TRUE(near(Rgb{px[0], px[1], px[2]}, c.want)) << "k " << c.k << ": " << Rgb{px[0], px[1], px[2]};
    // Let go while p still exists. The next case lets go again before it builds, so two releases
    // in a row with no compile between them must also work.
    platform::GlProgram::releaseCompiler();
  }
  EXPECT_TRUE(log.lines().empty());
  // Unbinds the test's framebuffer so that later drawing does not land in the 4x4 texture.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteBuffers(1, &vbo);
  glDeleteVertexArrays(1, &vao);
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &tex);
}

}  // namespace
}  // namespace platform_test
