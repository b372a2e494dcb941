/*
 * Funnels lines from the three level helpers into Log::write, which marks each with the current
 * switch, prints it to stderr if allowed, then hands it to the sinks. One shared state holds the
 * switches and the sink list, and its mutex guards them. LogCapture is a sink with a lock of its
 * own, registered in its constructor and removed by id in its destructor.
 */
#include "engine/log/log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;  // web and radio workers may log
  bool enabled = true;
  bool console = true;
  int nextId = 1;
  std::vector<std::pair<int, Log::Sink>> sinks;
};

LogState& state() {
  // Built on first use. The web request registry calls Log::enabled() before building itself, so
  // this state is destroyed after it.
  static LogState s;
  return s;
}

}  // namespace

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
  auto& s = state();
  std::vector<std::pair<int, Sink>> sinks;
  LogLine line{level, std::string(text), false};
  {
    std::lock_guard lock(s.mutex);
    line.dropped = !s.enabled;
    if (!line.dropped && s.console) {
      std::fprintf(stderr, "[%s] %s\n", logLevelName(level), line.text.c_str());
    }
    // Copied so that sinks run after the lock is released; a sink calling back into Log would
    // otherwise lock the same mutex twice.
    sinks = s.sinks;
  }
  for (auto& [id, sink] : sinks) sink(line);
}

void Log::setEnabled(bool on) {
  std::lock_guard lock(state().mutex);
  state().enabled = on;
}

bool Log::enabled() {
  std::lock_guard lock(state().mutex);
  return state().enabled;
}

void Log::setConsole(bool on) {
  std::lock_guard lock(state().mutex);
  state().console = on;
}

int Log::addSink(Sink sink) {
  std::lock_guard lock(state().mutex);
  int id = state().nextId++;
  state().sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::removeSink(int id) {
  std::lock_guard lock(state().mutex);
  auto& sinks = state().sinks;
  std::erase_if(sinks, [id](const auto& p) { return p.first == id; });
}

void Log::reset() {
  std::lock_guard lock(state().mutex);
  state().enabled = true;
  state().console = true;
  // nextId keeps counting, so an id from before the reset cannot remove a sink added later.
  state().sinks.clear();
}

LogCapture::LogCapture() {
  id_ = Log::addSink([this](const LogLine& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  });
}

LogCapture::~LogCapture() { Log::removeSink(id_); }

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

void LogCapture::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

bool LogCapture::contains(std::string_view text) const {
  std::lock_guard lock(mutex_);
  for (const auto& l : lines_)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine
