/*
 * Finds the executable mappings of chosen files in the kernel's text listings, to drop their pages
 * or add up what is resident. Both drop and residentKiB read a listing whole, cut it with nextLine
 * and let parse pick the wanted mappings.
 */
#include "platform/sdl/code_pages.h"

#include <sys/mman.h>

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

namespace platform::code_pages {

namespace {

// A file that cannot be opened reads as empty text, which leads to no mappings and a total of 0.
std::string readAll(const char* path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Cuts the line off the front of text. A last line without a newline empties text, which ends the
// callers' loops.
std::string_view nextLine(std::string_view& text) {
  const size_t eol = text.find('\n');
  const std::string_view line = text.substr(0, eol);
  text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
  return line;
}

// A maps (or smaps header) line of a wanted file's code: begin-end perms offset dev inode path.
bool parse(std::string_view line, const std::vector<std::string_view>& names, Mapping& m) {
  const size_t dash = line.find('-');
  const size_t sp = line.find(' ');
  if (dash == std::string_view::npos || sp == std::string_view::npos || dash > sp) return false;
  if (line.substr(sp + 1, 5) != "r-xp ") return false;
  const size_t slash = line.find('/', sp);
  if (slash == std::string_view::npos) return false;  // anonymous, or [vdso] and the like
  const std::string_view path = line.substr(slash);
  const std::string_view file = path.substr(path.rfind('/') + 1);
  bool wanted = false;
  // An empty name is skipped because find would match it in every file.
  for (std::string_view n : names) wanted = wanted || (!n.empty() && file.find(n) != std::string_view::npos);
  if (!wanted) return false;
  const auto [p1, e1] = std::from_chars(line.data(), line.data() + dash, m.begin, 16);
  const auto [p2, e2] = std::from_chars(line.data() + dash + 1, line.data() + sp, m.end, 16);
  // Both addresses must be hex up to their separators; a number that stops early or overflows
  // rejects the line.
  if (e1 != std::errc{} || p1 != line.data() + dash || e2 != std::errc{} || p2 != line.data() + sp) return false;
  if (m.end <= m.begin) return false;
  m.path = std::string(path);
  return true;
}

}  // namespace

std::vector<Mapping> codeMappings(std::string_view maps, const std::vector<std::string_view>& names) {
  std::vector<Mapping> out;
  while (!maps.empty()) {
    // Fresh for each line, since parse may fill in the addresses before it refuses.
    Mapping m;
    if (parse(nextLine(maps), names, m)) out.push_back(std::move(m));
  }
  return out;
}

size_t drop(const std::vector<std::string_view>& names) {
  size_t bytes = 0;
  for (const Mapping& m : codeMappings(readAll("/proc/self/maps"), names))
    if (madvise(reinterpret_cast<void*>(m.begin), m.end - m.begin, MADV_DONTNEED) == 0) bytes += m.end - m.begin;
  return bytes;
}

size_t residentKiB(const std::vector<std::string_view>& names) {
  const std::string smaps = readAll("/proc/self/smaps");
  std::string_view text = smaps;
  size_t kib = 0;
  bool in = false;
  while (!text.empty()) {
    const std::string_view line = nextLine(text);
    Mapping m;
    // A mapping's header starts with a hex digit and has a dash before its first space. A field
    // such as "AnonHugePages:" also starts with a hex digit but has no such dash, so it does not
    // change which mapping is being counted.
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ')) {
      in = parse(line, names, m);
    } else if (in && line.substr(0, 4) == "Rss:") {
      size_t v = 0;
      const std::string_view num = line.substr(line.find_first_not_of(' ', 4));
      std::from_chars(num.data(), num.data() + num.size(), v);
      kib += v;
    }
  }
  return kib;
}

}  // namespace platform::code_pages
