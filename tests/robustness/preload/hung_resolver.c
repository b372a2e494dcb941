/* Preloaded into the game by tests/robustness: a name resolver that never answers for
 * names ending in "hang.invalid" (the lookup sleeps for good, like a resolver behind a
 * dead network that drops every packet) and passes every other name on. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <netdb.h>
#include <stddef.h>
#include <string.h>
#include <unistd.h>

typedef int (*getaddrinfo_fn)(const char*, const char*, const struct addrinfo*, struct addrinfo**);

static int hangs(const char* node) {
  static const char suffix[] = "hang.invalid";
  size_t n = node ? strlen(node) : 0;
  return n >= sizeof suffix - 1 && strcmp(node + n - (sizeof suffix - 1), suffix) == 0;
}

int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** res) {
  if (hangs(node)) {
    for (;;) sleep(3600);
  }
  getaddrinfo_fn next = (getaddrinfo_fn)dlsym(RTLD_NEXT, "getaddrinfo");
  if (!next) return EAI_FAIL;
  return next(node, service, hints, res);
}
