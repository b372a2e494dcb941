#pragma once
// Runs the game binary as a child process and collects its exit code and output.
#include <string>
#include <vector>

namespace testing_support {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
  std::string lastLine() const;  // last non-empty line of standard output
};

// args are passed to `korvanta` as they are (no shell).
RunResult runKorvanta(const std::vector<std::string>& args, int timeoutSeconds = 120);

// The same, sending `signal` to the game once its standard error holds `text` (a player
// closing it, or the machine cutting it off, at that moment); 0 sends nothing.
struct SignalOn {
  std::string text;
  int signal = 0;
};
RunResult runKorvanta(const std::vector<std::string>& args, int timeoutSeconds, const SignalOn& signalOn);

// A fresh empty directory under the system temp folder, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

}  // namespace testing_support
