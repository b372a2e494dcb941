#pragma once
// A linked GLSL program with its uniform locations looked up once.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "engine/math/math.h"

namespace platform {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; false with the driver's log in error.
  bool build(const char* vertexSource, const char* fragmentSource, const std::string& name, std::string* error);
  GLuint id() const { return id_; }
  void use() const { glUseProgram(id_); }

  GLint location(const char* uniform);
  void set(const char* u, int v) { glUniform1i(location(u), v); }
  void set(const char* u, float v) { glUniform1f(location(u), v); }
  void set(const char* u, const engine::vec2& v) { glUniform2f(location(u), v.x, v.y); }
  void set(const char* u, const engine::vec3& v) { glUniform3f(location(u), v.x, v.y, v.z); }
  void set(const char* u, const engine::vec4& v) { glUniform4f(location(u), v.x, v.y, v.z, v.w); }
  void set(const char* u, const glm::mat3& m);
  void set(const char* u, const glm::mat4& m);

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace platform
