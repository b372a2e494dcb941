/*
 * Runs a program as a child process, gathers its standard error through a pipe and picks trace
 * lines out of such text. drain appends to err_ and closes the read end at end of file, which is
 * what lets the loop in finish stop and reap the child. sigkill only sends the signal, so finish
 * or the destructor must still reap.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <stdexcept>

namespace robustness {

GameProcess::GameProcess(const std::vector<std::string>& args) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> copy = args;
  std::string bin = KORVANTA_BINARY;
  std::vector<char*> argv{bin.data()};
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  started_ = std::chrono::steady_clock::now();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    // dup2 leaves close-on-exec off the copy, so descriptor 2 survives execv while both pipe
    // originals close.
    dup2(fds[1], 2);
    execv(bin.c_str(), argv.data());
    _exit(127);
  }
  // While the parent held a write end, read would never report end of file.
  close(fds[1]);
  errFd_ = fds[0];
  fcntl(errFd_, F_SETFL, O_NONBLOCK);
}

GameProcess::~GameProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (errFd_ >= 0) close(errFd_);
}

bool GameProcess::drain() {
  if (errFd_ < 0) return false;
  char buf[8192];
  for (;;) {
    ssize_t n = read(errFd_, buf, sizeof buf);
    if (n > 0) {
      err_.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    close(errFd_);
    errFd_ = -1;
    return false;
  }
}

void GameProcess::sigkill() {
  if (pid_ > 0) kill(pid_, SIGKILL);
}

int GameProcess::finish() {
  // Whatever the child wrote before it died is still in the pipe.
  while (errFd_ >= 0) {
    pollfd p{errFd_, POLLIN, 0};
    poll(&p, 1, 1000);
    drain();
  }
  int status = 0;
  if (pid_ > 0) waitpid(pid_, &status, 0);
  // Keeps the destructor from signalling a pid the system may have reused.
  pid_ = -1;
  return status;
}

std::vector<std::string> traceLines(const std::string& text, const std::string& word) {
  std::vector<std::string> out;
  std::istringstream in(text);
  const std::string needle = " " + word + " ";
  // Only whole lines: a line cut off by the kill has no newline yet.
  for (std::string line; std::getline(in, line);) {
    if (in.eof()) break;
    size_t at = line.find(needle);
    // Only digits may precede the word: for "road", "12 road 5" gives 2 and 2, "12 a road 5" gives
    // 4 and 2.
    if (at != std::string::npos && at > 0 && line.find_first_not_of("0123456789") == at) out.push_back(line);
  }
  return out;
}

}  // namespace robustness
