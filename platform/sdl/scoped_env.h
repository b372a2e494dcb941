#pragma once
// An environment variable set for a scope and put back as it was when the scope ends:
// for what a library reads once, as it starts, which must not reach the links and
// programs the game opens later.
#include <optional>
#include <string>

namespace platform {

class ScopedEnv {
 public:
  enum class When { Always, IfUnset };
  ScopedEnv(const char* name, const char* value, When when = When::Always);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  bool changed() const { return changed_; }

 private:
  std::string name_;
  std::optional<std::string> old_;
  bool changed_ = false;
};

}  // namespace platform
