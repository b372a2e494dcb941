#pragma once
// Surface description shared by every renderer that points at it: a colour, a texture
// name and named parameters the backend's shaders read. Plain data; the backend maps
// names to uniforms.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/math.h"

namespace engine {

class Material {
 public:
  explicit Material(std::string materialName = "", vec4 color = vec4(1.f))
      : name(std::move(materialName)), mainColor(color) {}

  static std::shared_ptr<Material> make(std::string name, vec4 mainColor = vec4(1.f)) {
    return std::make_shared<Material>(std::move(name), mainColor);
  }
  // A copy of its own, for one renderer that changes its look without touching the rest.
  std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }

  std::string name;
  vec4 mainColor{1.f};
  std::string texture;  // "" = untextured
  std::string shader;   // "" = the backend's default lit shader

  void setFloat(std::string_view key, float v) { floats_.insert_or_assign(std::string(key), v); }
  float getFloat(std::string_view key, float fallback = 0.f) const {
    auto it = floats_.find(key);
    return it == floats_.end() ? fallback : it->second;
  }
  bool hasFloat(std::string_view key) const { return floats_.find(key) != floats_.end(); }

  void setColor(std::string_view key, vec4 c) { colors_.insert_or_assign(std::string(key), c); }
  vec4 getColor(std::string_view key, vec4 fallback = vec4(0.f, 0.f, 0.f, 1.f)) const {
    auto it = colors_.find(key);
    return it == colors_.end() ? fallback : it->second;
  }
  bool hasColor(std::string_view key) const { return colors_.find(key) != colors_.end(); }

  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, vec4, std::less<>>& colors() const { return colors_; }

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, vec4, std::less<>> colors_;
};

}  // namespace engine
