#pragma once
// Hands back the pages of a library's machine code that this process has mapped, for the
// kernel to map again, from its page cache, where they are run next. Software GL loads
// the shader compiler (LLVM) as one large library whose start-up runs code spread over
// most of it, and the kernel maps a block of neighbours with every page it faults in: a
// window's GL context holds about 45 MiB of it that the frames never run again. Only
// code is dropped (mapped read and execute, private: never written), so whatever is run
// later reads the same bytes of the same file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::code_pages {

struct Mapping {
  uintptr_t begin = 0, end = 0;
  std::string path;
};

// The code mappings in a /proc/PID/maps text of the files whose name contains one of names.
std::vector<Mapping> codeMappings(std::string_view maps, const std::vector<std::string_view>& names);

// Drops this process's mapped pages of its code mappings of those files; the size of the
// mappings handed back (what was resident of them is less).
size_t drop(const std::vector<std::string_view>& names);

// Of this process's code mappings of those files, the KiB resident now (/proc/self/smaps).
size_t residentKiB(const std::vector<std::string_view>& names);

}  // namespace platform::code_pages
