/*
 * Fills a table of function pointers from a shared library, using one dlopen and a dlsym lookup
 * per entry. curlLibrary wraps this in a one-time step that also runs curl_global_init, and keeps
 * the table and the failure text in statics. A failure lasts as long as a success: later calls
 * give the same answer without another try.
 */
#include "engine/net/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace engine {

namespace {

template <class F>
bool find(void* handle, const char* name, F& out, std::string& error) {
  out = reinterpret_cast<F>(dlsym(handle, name));
  if (!out) error = std::string("no ") + name + " in it (libcurl 7.87 or newer is needed)";
  return out != nullptr;
}

}  // namespace

bool openCurlLibrary(const char* soname, CurlLibrary& out, std::string& error) {
  void* h = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    // dlerror may return null, and building a string from null is undefined.
    const char* why = dlerror();
    error = why ? why : std::string("cannot open ") + soname;
    return false;
  }
  // Filled locally so that out stays untouched when a lookup fails.
  CurlLibrary c;
  // The chain stops at the first missing function, so error names that one.
  const bool all =
      find(h, "curl_global_init", c.global_init, error) && find(h, "curl_easy_init", c.easy_init, error) &&
      find(h, "curl_easy_setopt", c.easy_setopt, error) && find(h, "curl_easy_getinfo", c.easy_getinfo, error) &&
      find(h, "curl_easy_pause", c.easy_pause, error) && find(h, "curl_easy_strerror", c.easy_strerror, error) &&
      find(h, "curl_easy_cleanup", c.easy_cleanup, error) && find(h, "curl_multi_init", c.multi_init, error) &&
      find(h, "curl_multi_add_handle", c.multi_add_handle, error) &&
      find(h, "curl_multi_remove_handle", c.multi_remove_handle, error) &&
      find(h, "curl_multi_perform", c.multi_perform, error) &&
      find(h, "curl_multi_info_read", c.multi_info_read, error) && find(h, "curl_multi_poll", c.multi_poll, error) &&
      find(h, "curl_multi_wakeup", c.multi_wakeup, error) && find(h, "curl_multi_cleanup", c.multi_cleanup, error) &&
      find(h, "curl_slist_append", c.slist_append, error) && find(h, "curl_slist_free_all", c.slist_free_all, error);
  if (!all) {
    error = std::string(soname) + ": " + error;
    dlclose(h);
    return false;
  }
  // The handle is left open on purpose, since closing it could unmap the code these pointers lead
  // to.
  out = c;
  return true;
}

const CurlLibrary* curlLibrary(std::string* error) {
  static std::once_flag once;
  static CurlLibrary lib;
  static bool ok = false;
  static std::string why;
  // Concurrent first callers wait here until ok, lib and why are final, so the reads below need no
  // lock.
  std::call_once(once, [] {
    ok = openCurlLibrary(kCurlSoname, lib, why);
    if (ok && lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      ok = false;
      why = "curl_global_init failed";
    }
    if (!ok) why = "libcurl is not available: " + why;
  });
  if (!ok && error) *error = why;
  return ok ? &lib : nullptr;
}

}  // namespace engine
