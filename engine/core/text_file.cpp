/*
 * Reads a whole file into memory under a size limit, and escapes text for display. The file is
 * opened first, and its type and size are then checked on the open descriptor, so the checks and
 * the read concern the same file. Each refusal goes through one helper that sets the reason and
 * returns nothing.
 */
#include "engine/core/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::optional<std::string> readTextFile(const std::string& path, std::size_t maxBytes, std::string* why) {
  auto fail = [&](std::string reason) -> std::optional<std::string> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  // Non-blocking, so opening a FIFO with no writer can't hang us before the type check.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Copied first, since building the message may change errno.
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return fail("missing");
    if (err == EISDIR) return fail("a directory");
    return fail(std::string("unreadable (") + std::strerror(err) + ")");
  }
  // Closes the descriptor on each return below, failures included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::string("unreadable (") + std::strerror(errno) + ")");
  if (S_ISDIR(st.st_mode)) return fail("a directory");
  if (!S_ISREG(st.st_mode)) return fail("not a regular file");
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    return fail("larger than " + std::to_string(maxBytes) + " bytes");
  }
  std::string out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::string("unreadable (") + std::strerror(errno) + ")");
    }
    if (n == 0) break;
    // The file may grow while we read it.
    if (static_cast<std::size_t>(n) > maxBytes - out.size())
      return fail("larger than " + std::to_string(maxBytes) + " bytes");
    // out never grows past maxBytes, so the subtraction in the check above can't wrap.
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

std::string printable(std::string_view text) {
  static const char* const hex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and count as control bytes;
    // unsigned, they pass unchanged and UTF-8 survives.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      // ESC (0x1b) becomes \x1b: the high four bits give 1, the low four give 11, the digit b.
      out += "\\x";
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace engine
