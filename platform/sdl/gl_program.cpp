/*
 * Compiles a vertex and a fragment source into one linked program, either at once through build or
 * on first use after define. A defined program waits in pending_ until ready() takes it out and
 * hands it to build; id(), use() and location() go through ready(), so the first of them may
 * compile in the middle of a frame. The set overloads write to the program in use, so use() has to
 * come before them. Only a successful link replaces id_, and the cached locations go with the
 * program they were asked of.
 */
#include "platform/sdl/gl_program.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "engine/log/log.h"

namespace platform {

namespace {

GLuint compile(GLenum type, const char* src, std::string* log) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    // The length GL gives includes the closing null. At least one zeroed byte is kept, so a driver
    // without a log still yields an empty string.
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
    std::vector<char> buf(static_cast<size_t>(std::max(n, 1)));
    glGetShaderInfoLog(s, n, nullptr, buf.data());
    *log = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + buf.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

void GlProgram::define(std::string vs, std::string fs, std::string name, Samplers samplers) {
  pending_.clear();
  pending_.push_back({std::move(vs), std::move(fs), std::move(name), std::move(samplers)});
}

bool GlProgram::ready() {
  if (pending_.empty()) return id_ != 0;
  // Moved out first because build clears pending_ while it still reads these strings. A failed
  // build leaves nothing pending, so its error is logged once.
  const Pending p = std::move(pending_.front());
  pending_.clear();
  std::string error;
  if (!build(p.vertex.c_str(), p.fragment.c_str(), p.name, &error, p.samplers))
    engine::Log::error("renderer: " + error);
  return id_ != 0;
}

bool GlProgram::build(const char* vs, const char* fs, const std::string& name, std::string* error,
                      const Samplers& samplers) {
  // Sources defined earlier are dropped, or a later ready() would build them over this program.
  pending_.clear();
  compiled_ = true;
  std::string log;
  GLuint v = compile(GL_VERTEX_SHADER, vs, &log);
  // The fragment shader is tried only after the vertex shader compiled, so log holds one message
  // and a failure leaves at most v to delete.
  GLuint f = v ? compile(GL_FRAGMENT_SHADER, fs, &log) : 0;
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (error) *error = name + ": " + log;
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // GL only marks attached shaders for deletion; they go when the program does.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &n);
    std::vector<char> buf(static_cast<size_t>(std::max(n, 1)));
    glGetProgramInfoLog(p, n, nullptr, buf.data());
    if (error) *error = name + ": link: " + buf.data();
    glDeleteProgram(p);
    return false;
  }
  if (id_) glDeleteProgram(id_);
  id_ = p;
  locations_.clear();
  if (!samplers.empty()) {
    // glUniform1i writes to the current program, so this one is made current, and it stays so
    // after build returns.
    glUseProgram(id_);
    for (const auto& [uniform, unit] : samplers) glUniform1i(glGetUniformLocation(id_, uniform.c_str()), unit);
  }
  return true;
}

void GlProgram::releaseCompiler() {
  if (!compiled_) return;
  compiled_ = false;
  // GL 4.1 or ES2 compatibility; a 3.3 context without them just keeps its compiler.
  static const bool available = epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility");
  if (available) glReleaseShaderCompiler();
}

// Gives -1 for a program that cannot be built, which glUniform calls ignore. A name the program
// lacks is cached as -1 too.
GLint GlProgram::location(const char* u) {
  if (!ready()) return -1;
  auto it = locations_.find(u);
  if (it != locations_.end()) return it->second;
  GLint l = glGetUniformLocation(id_, u);
  locations_.emplace(u, l);
  return l;
}

void GlProgram::set(const char* u, const glm::mat3& m) {
  glUniformMatrix3fv(location(u), 1, GL_FALSE, glm::value_ptr(m));
}
void GlProgram::set(const char* u, const glm::mat4& m) {
  glUniformMatrix4fv(location(u), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace platform
