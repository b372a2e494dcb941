#pragma once
// libcurl, opened when the first transfer needs it rather than as the game starts: it
// brings about 25 libraries of its own (TLS, Kerberos, LDAP, SSH, HTTP/2, ...), which the
// loader would otherwise map and bind before main(), ahead of the first picture. The
// same library and API; only the moment it is loaded moves.
#include <curl/curl.h>

#include <string>

namespace engine {

struct CurlLibrary {
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_pause) easy_pause = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&::curl_multi_perform) multi_perform = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;
  decltype(&::curl_multi_poll) multi_poll = nullptr;
  decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

// The library the game uses, by its soname.
inline constexpr const char* kCurlSoname = "libcurl.so.4";

// Opens `soname` and finds every function; false with `error` saying what was missing
// (the library, or a function a too old libcurl lacks). Never closed.
bool openCurlLibrary(const char* soname, CurlLibrary& out, std::string& error);

// The game's libcurl: opened and initialised (curl_global_init) on the first call, from
// any thread; later calls return the same. nullptr with `error` set if it cannot be
// opened ("libcurl is not available: ...").
const CurlLibrary* curlLibrary(std::string* error = nullptr);

}  // namespace engine
