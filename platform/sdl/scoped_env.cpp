/*
 * Reads on/off switches from the environment, and overrides one variable for the life of an object
 * whose constructor saves the old value and whose destructor restores it.
 */
#include "platform/sdl/scoped_env.h"

#include <cstdlib>
#include <cstring>

namespace platform {

bool envFlag(const char* name, bool fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  return !(std::strcmp(v, "0") == 0 || std::strcmp(v, "false") == 0 || std::strcmp(v, "no") == 0);
}

ScopedEnv::ScopedEnv(const char* name, const char* value, When when) : name_(name) {
  if (const char* v = std::getenv(name)) old_ = v;
  if (when == When::IfUnset && old_ && !old_->empty()) return;
  changed_ = setenv(name, value, 1) == 0;
}

ScopedEnv::~ScopedEnv() {
  // A skipped or failed setenv leaves nothing to put back.
  if (!changed_) return;
  if (old_)
    setenv(name_.c_str(), old_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

}  // namespace platform
