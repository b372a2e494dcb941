#pragma once
// The game binary as a child whose standard error is read while it runs, so a test can
// kill it at a chosen moment (by time, or right after a given trace line).
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace robustness {

class GameProcess {
 public:
  // Starts KORVANTA_BINARY with args; standard output goes to /dev/null.
  explicit GameProcess(const std::vector<std::string>& args);
  ~GameProcess();  // kills and reaps a child still running
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  int errFd() const { return errFd_; }
  // Reads what standard error has ready (never blocks); false once it is closed.
  bool drain();
  void sigkill();
  // Reaps the child after reading its standard error to the end; the wait status.
  int finish();

  const std::string& err() const { return err_; }
  bool running() const { return pid_ > 0; }
  std::chrono::steady_clock::time_point started() const { return started_; }

 private:
  pid_t pid_ = -1;
  int errFd_ = -1;
  std::string err_;
  std::chrono::steady_clock::time_point started_;
};

// Lines of `text` that hold " <word> " as the trace writes it ("<frame> <word> <text>").
std::vector<std::string> traceLines(const std::string& text, const std::string& word);

}  // namespace robustness
