#include "platform/sdl/scoped_env.h"

#include <cstdlib>

namespace platform {

ScopedEnv::ScopedEnv(const char* name, const char* value, When when) : name_(name) {
  if (const char* v = std::getenv(name)) old_ = v;
  if (when == When::IfUnset && old_ && !old_->empty()) return;
  changed_ = setenv(name, value, 1) == 0;
}

ScopedEnv::~ScopedEnv() {
  if (!changed_) return;
  if (old_)
    setenv(name_.c_str(), old_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

}  // namespace platform
