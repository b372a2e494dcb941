#pragma once
// Paint colours are saved as text: a block of one type byte (0 = array of floats) and then
// r, g, b, a as 32-bit little-endian IEEE floats, written as standard Base64. Old saves
// use exactly this layout, so it must not change.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

namespace engine {

inline constexpr unsigned char kColorArrayTypeFloat = 0;
inline constexpr std::size_t kColorBlockSize = 1 + 4 * 4;

std::string encodeColor(const glm::vec4& rgba);

// nullopt if the text is not Base64, the type byte is not 0 or fewer than four floats
// follow. Floats after the fourth are ignored.
std::optional<glm::vec4> tryDecodeColor(std::string_view base64Text);

// As tryDecodeColor, with transparent black (0,0,0,0) for anything unreadable.
glm::vec4 decodeColor(std::string_view base64Text);

}  // namespace engine
