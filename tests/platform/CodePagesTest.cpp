// The shader compiler's code handed back: only the wanted files' code mappings are
// picked from the process's map, and a renderer whose compiler code was dropped still
// compiles and draws (what it runs of it is mapped again; with Mesa's shader cache warm
// that may be nothing at all).
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "platform/sdl/code_pages.h"

namespace platform_test {
namespace {

struct MapsCase {
  const char* name;
  const char* line;
  bool picked;
  uintptr_t begin, end;
};

TEST(CodePages, OnlyTheWantedFilesCodeIsPicked) {
  const MapsCase cases[] = {
      {"code of the library", "7f10a000-7f10c000 r-xp 00001000 08:01 123 /usr/lib/x86_64-linux-gnu/libLLVM-15.so.1",
       true, 0x7f10a000, 0x7f10c000},
      {"its read-only data (relocated pages in it were written)",
       "7f10c000-7f10d000 r--p 00003000 08:01 123 /usr/lib/x86_64-linux-gnu/libLLVM-15.so.1", false, 0, 0},
      {"its data", "7f10d000-7f10e000 rw-p 00004000 08:01 123 /usr/lib/x86_64-linux-gnu/libLLVM-15.so.1", false, 0, 0},
      {"a shared code mapping", "7f10a000-7f10c000 r-xs 00001000 08:01 123 /usr/lib/libLLVM-15.so.1", false, 0, 0},
      {"another library's code", "7f20a000-7f20c000 r-xp 00001000 08:01 124 /usr/lib/libc.so.6", false, 0, 0},
      {"a folder with the name, not the file", "7f20a000-7f20c000 r-xp 00001000 08:01 124 /opt/libLLVM/libc.so.6",
       false, 0, 0},
      {"anonymous code (a JIT's)", "7f30a000-7f30c000 r-xp 00000000 00:00 0 ", false, 0, 0},
      {"the kernel's page", "7ffd1000-7ffd3000 r-xp 00000000 00:00 0                  [vdso]", false, 0, 0},
      {"a path with spaces", "7f40a000-7f40b000 r-xp 00000000 08:01 125 /opt/my libs/libLLVM.so (deleted)", true,
       0x7f40a000, 0x7f40b000},
      {"no end address", "7f40a000- r-xp 00000000 08:01 125 /usr/lib/libLLVM.so", false, 0, 0},
      {"a smaps field line", "Rss:                 128 kB", false, 0, 0},
      {"empty", "", false, 0, 0},
  };
  for (const MapsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = platform::code_pages::codeMappings(c.line, {"libLLVM"});
    ASSERT_EQ(found.size(), c.picked ? 1u : 0u);
    if (!c.picked) continue;
    EXPECT_EQ(found[0].begin, c.begin);
    EXPECT_EQ(found[0].end, c.end);
    EXPECT_EQ(found[0].path.front(), '/');
  }
  // A whole map: every wanted file's code, in order; several names.
  std::string maps;
  for (const MapsCase& c : cases) maps += std::string(c.line) + "\n";
  EXPECT_EQ(platform::code_pages::codeMappings(maps, {"libLLVM"}).size(), 2u);
  EXPECT_EQ(platform::code_pages::codeMappings(maps, {"libLLVM", "libc.so"}).size(), 4u);
  EXPECT_TRUE(platform::code_pages::codeMappings(maps, {}).empty());
  EXPECT_TRUE(platform::code_pages::codeMappings(maps, {""}).empty());
}

TEST_F(RenderTest, ARendererDrawsOnAfterItsCompilersCodeIsHandedBack) {
  cam->transform().setPosition({0.f, 10.f, -10.f});
  cam->transform().lookAt({0.f, 0.f, 5.f});
  box("slab", {0.f, 0.f, 5.f}, {6.f, 1.f, 6.f}, vec4(1.f));
  EXPECT_TRUE(near(draw().at(project({0.f, 0.5f, 5.f})), rgb(vec4(0.9f))));
  const size_t before = platform::code_pages::residentKiB({"libLLVM"});
  if (before == 0) GTEST_SKIP() << "the GL driver runs no LLVM";
  EXPECT_GT(platform::code_pages::drop({"libLLVM"}), before * 1024);
  EXPECT_LT(platform::code_pages::residentKiB({"libLLVM"}), before);
  // A new kind of draw (unlit, another program to compile and run) and the old one.
  auto m = Material::make("red", vec4(1.f, 0.f, 0.f, 1.f));
  m->shader = "unlit";
  box("red", {0.f, 2.f, 5.f}, {1.f, 1.f, 1.f}, m->mainColor, m);
  const Frame& f = draw();
  EXPECT_RGB(f.at(project({0.f, 2.5f, 5.f})), rgb(vec4(1.f, 0.f, 0.f, 1.f)));
  EXPECT_TRUE(near(f.at(project({2.5f, 0.5f, 5.f})), rgb(vec4(0.9f)))) << f.at(project({2.5f, 0.5f, 5.f}));
}

}  // namespace
}  // namespace platform_test
