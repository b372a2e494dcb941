/*
 * Runs the game in a forked child, collects both output streams through pipes until they close or
 * the deadline passes, then reaps the child and reduces its end to one exit code. The shorter
 * overload passes an empty SignalOn, which sends nothing. TempDir ties a private directory to the
 * life of an object.
 */
#include "support/run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testing_support {

std::string RunResult::lastLine() const {
  // Trailing newlines are skipped first: in "a\nb\n\n" end is 2, the newline before it is at 1,
  // and the result is "b".
  size_t end = out.find_last_not_of('\n');
  if (end == std::string::npos) return "";
  size_t start = out.rfind('\n', end);
  return out.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

RunResult runKorvanta(const std::vector<std::string>& args, int timeoutSeconds) {
  return runKorvanta(args, timeoutSeconds, SignalOn{});
}

RunResult runKorvanta(const std::vector<std::string>& args, int timeoutSeconds, const SignalOn& signalOn) {
  bool signalled = false;
  int outPipe[2], errPipe[2];
  // Close-on-exec, so a run started meanwhile from another thread does not keep these
  // pipes open (and this run from ending) in its own child; dup2 below clears the flag
  // on the child's standard output and error.
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    std::vector<char*> argv;
    std::string bin = KORVANTA_BINARY;
    argv.push_back(bin.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would run
    // and flush a second time.
    _exit(127);
  }
  // The parent has to drop its write ends, or the reads below would never reach end of file.
  close(outPipe[1]);
  close(errPipe[1]);
  RunResult r;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  char buf[65536];
  while (open > 0) {
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    if (left <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, 2, left) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        // poll ignores negative descriptors, so the other pipe can carry on alone.
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
        // Searches everything collected so far, so a text split across two reads is still found.
        if (i == 1 && signalOn.signal != 0 && !signalled && r.err.find(signalOn.text) != std::string::npos) {
          kill(pid, signalOn.signal);
          signalled = true;
        }
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by signal becomes 128 plus its number, so a run killed at the deadline gives 137.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "korvanta-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& content) const {
  std::ofstream(file(name), std::ios::binary) << content;
}

}  // namespace testing_support
