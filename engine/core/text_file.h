#pragma once
// Whole-file reads for the small data files the game loads (settings, scene data, scripts).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Big enough for any data file we ship or a long recorded input script; a file past it is
// refused rather than read into memory.
inline constexpr std::size_t kMaxTextFileBytes = 64u << 20;

// The file's bytes, or nothing when it can't be read whole. Only regular files are read:
// a directory, a device or a pipe is refused (a device like /dev/zero would never end).
// `why` (optional) gets the reason: "missing", "a directory", "not a regular file",
// "unreadable (Permission denied)", "larger than N bytes", ...
std::optional<std::string> readTextFile(const std::string& path, std::size_t maxBytes = kMaxTextFileBytes,
                                        std::string* why = nullptr);

// `text` with control bytes and DEL shown as \xNN, so a file name or a line from outside
// never sends raw escape sequences to the terminal.
std::string printable(std::string_view text);

}  // namespace engine
