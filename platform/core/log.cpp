// Log lines are routed through one replaceable sink.
#include "platform/core/log.h"

#include <cstdio>
#include <string>
#include <utility>

#include "platform/core/printable.h"

namespace bw {
namespace {

void defaultSink(LogLevel level, std::string_view text) {
  if (level == LogLevel::Info) return;
  // Names from a scene may hold control characters: one plain line each.
  std::string line = printable(text);
  std::fprintf(stderr, "%s: %s\n", logLevelName(level), line.c_str());
}

// Built on first use, so a line logged during another file's static initialisation still finds a
// working sink.
LogSink& currentSink() {
  static LogSink sink = defaultSink;
  return sink;
}

}  // namespace

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  // Reached only by a value outside the enum, so callers still get a printable name.
  return "info";
}

// The sink gets the text unescaped, as a view: one that keeps lines must copy them.
void logWrite(LogLevel level, std::string_view text) { currentSink()(level, text); }
void logInfo(std::string_view text) { logWrite(LogLevel::Info, text); }
void logWarning(std::string_view text) { logWrite(LogLevel::Warning, text); }
void logError(std::string_view text) { logWrite(LogLevel::Error, text); }

LogSink setLogSink(LogSink sink) {
  LogSink previous = std::move(currentSink());
  // Refills the moved-from sink; null becomes the default, since calling an empty std::function
  // would throw in logWrite.
  currentSink() = sink ? std::move(sink) : LogSink(defaultSink);
  return previous;
}

}  // namespace bw
