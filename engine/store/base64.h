#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding). The decoder is strict: it takes only
// padded text made of alphabet characters, so a damaged stored value is noticed rather
// than half-decoded.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::string base64Encode(std::string_view bytes);

// Bytes of the text, or nullopt if it is not valid padded Base64 (bad character, length
// not a multiple of four, '=' anywhere but the last one or two places).
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace engine
