#pragma once
// Plain log lines at three levels. A switch drops every later line (the ad start-up
// turns the game's log output off); sinks still see dropped lines, marked as such,
// so the trace and tests can tell what the game tried to say.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* logLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
  bool dropped;  // written after the log was switched off
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  static void info(std::string_view text);
  static void warning(std::string_view text);
  static void error(std::string_view text);
  static void write(LogLevel level, std::string_view text);

  // Once switched off, lines no longer reach the console (sinks get them as dropped).
  static void setEnabled(bool on);
  static bool enabled();

  // Console output (stderr) for lines that are not dropped; on by default.
  static void setConsole(bool on);

  // Sinks see every line, dropped or not. Returns an id for removeSink.
  static int addSink(Sink sink);
  static void removeSink(int id);

  // Back to the start-up state: enabled, console on, no sinks.
  static void reset();
};

// Collects lines for the lifetime of the object (tests).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  bool contains(std::string_view text) const;  // any line containing text
  void clear();

 private:
  int id_;
  mutable std::mutex mutex_;  // lines may come from worker threads
  std::vector<LogLine> lines_;
};

}  // namespace engine
