#pragma once
// An environment variable set for a scope and put back as it was when the scope ends:
// for what a library reads once, as it starts, which must not reach the links and
// programs the game opens later. And the game's own on/off switches read from it.
#include <optional>
#include <string>

namespace platform {

// A switch such as KORVANTA_FPS: "0", "false" and "no" are off, anything else set is on,
// unset or empty is `fallback`.
bool envFlag(const char* name, bool fallback);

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
