// The runtime's text log: info, warning and error lines.
// Lines go to every attached sink (stderr, the simulator's trace, a test's
// capture). Game code only ever calls logInfo/logWarning/logError.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace bw {

enum class LogLevel { Info, Warning, Error };

const char* logLevelName(LogLevel level);

void logInfo(std::string_view text);
void logWarning(std::string_view text);
void logError(std::string_view text);
void logWrite(LogLevel level, std::string_view text);

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Replace the sink that receives every line. Pass nullptr for the default
// (errors and warnings to stderr, info dropped). Returns the previous sink.
LogSink setLogSink(LogSink sink);

}  // namespace bw
