/*
 * Cleans a screen name byte by byte and logs the result, with the first living logger kept as the
 * shared instance.
 */
#include "game/support/AnalyticsLogger.h"

#include "engine/log/log.h"

namespace game {

namespace {
bool isAsciiWordChar(unsigned char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
}
}  // namespace

void AnalyticsLogger::onCreated() {
  if (!_Instance) _Instance = this;
}

void AnalyticsLogger::LogScreen(std::string_view str) { engine::Log::info(Filter(str)); }

// "3. Shop (v2)" loses "3. " and gives "Shop__v2_": the space and the bracket each add a "_",
// since a space counts as a word character and never joins a run. A name of only stops, digits and
// spaces gives an empty string.
std::string AnalyticsLogger::Filter(std::string_view str) {
  size_t start = str.find_first_not_of(". 0123456789");
  if (start == std::string_view::npos) return {};
  str.remove_prefix(start);
  std::string out;
  out.reserve(str.size());
  bool inRun = false;
  for (char raw : str) {
    const unsigned char ch = raw == ' ' ? '_' : static_cast<unsigned char>(raw);
    if (isAsciiWordChar(ch)) {
      out.push_back(static_cast<char>(ch));
      inRun = false;
    } else if (!inRun) {
      // Bytes, not letters: a character outside ASCII is one run however many bytes it takes.
      out.push_back('_');
      inRun = true;
    }
  }
  return out;
}

}  // namespace game
