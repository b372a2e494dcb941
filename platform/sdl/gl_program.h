#pragma once
// A linked GLSL program with its uniform locations looked up once. Built now (build) or
// defined to be built when first used (define): a program a screen never draws costs the
// start nothing, neither the driver's compile nor its memory.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/math.h"

namespace platform {

class GlProgram {
 public:
  using Samplers = std::vector<std::pair<std::string, int>>;  // sampler uniform -> texture unit

  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links now; false with the driver's log in error.
  bool build(const char* vertexSource, const char* fragmentSource, const std::string& name, std::string* error,
             const Samplers& samplers = {});
  // Keeps the sources; the first use(), id() or location() compiles and links them. A
  // driver that refuses them logs one error, and the program then draws nothing.
  void define(std::string vertexSource, std::string fragmentSource, std::string name, Samplers samplers = {});
  // Linked (compiling a defined program now); false when it cannot be.
  bool ready();
  GLuint id() {
    ready();
    return id_;
  }
  void use() { glUseProgram(id()); }

  // Lets the driver free what it keeps for compiling (Mesa: its library of built-in
  // functions, about 6 MiB, which the frames after can then use) if a program was
  // compiled since the last call. The next compile builds the library again (about 8 ms
  // with software GL), so this belongs after a frame's compiles, not between them.
  static void releaseCompiler();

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
  // A defined program not built yet; cleared once it is (or has failed).
  struct Pending {
    std::string vertex, fragment, name;
    Samplers samplers;
  };
  std::vector<Pending> pending_;         // empty or one
  static inline bool compiled_ = false;  // since the last releaseCompiler()
};

}  // namespace platform
