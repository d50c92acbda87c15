// JSON-lines trace writer. Hand-rolled: the events are flat and small, and
// the runtime writes them on hot paths (every call by name).
#include "platform/core/trace.h"

#include <cmath>
#include <cstdio>

namespace bw {

// Builds one JSON object per event as text and hands it to a stream or an in-memory list. The
// named reporters pack their arguments into fields for event(), which takes an opened line from
// begin(), appends the members and passes it to finish(). eventRaw() follows the same path with
// ready-made members. The clock set beforehand supplies the `t` and `f` of the lines that follow.
void Trace::appendString(std::string& out, std::string_view s) {
  out.push_back('"');
  for (char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there
        // and get escaped as control characters.
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

void Trace::appendNumber(std::string& out, double v) {
  // JSON has no NaN or infinity, and printf's "nan" or "inf" would make the line unparsable.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[32];
  // Nine significant digits round-trip every 32-bit float the runtime holds.
  std::snprintf(buf, sizeof buf, "%.9g", v);
  out += buf;
}

// Returns the object still open, without its brace; callers add members that start with a comma,
// then call finish().
std::string Trace::begin(std::string_view ev) const {
  std::string line = "{\"t\":";
  // Simulated time: a whole number of frames, so 10 digits show it exactly enough.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", t_);
  line += buf;
  line += ",\"f\":";
  line += std::to_string(frame_);
  line += ",\"ev\":";
  appendString(line, ev);
  return line;
}

void Trace::finish(std::string& line) {
  line.push_back('}');
  if (out_) {
    // Line by line as it happens: a reader (or a game that is killed) sees
    // every line written so far.
    *out_ << line << '\n';
    out_->flush();
  } else {
    // Moves the text out, so the caller's `line` must not be read afterwards.
    lines_.push_back(std::move(line));
  }
}

// At t 0.5 and frame 30, "sound" with obj "a" gives {"t":0.5,"f":30,"ev":"sound","obj":"a"}.
// Duplicate keys are written as given.
void Trace::event(std::string_view ev, std::span<const TraceField> fields) {
  std::string line = begin(ev);
  for (const auto& [key, value] : fields) {
    line.push_back(',');
    appendString(line, key);
    line.push_back(':');
    std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::nullptr_t>) {
            line += "null";
          } else if constexpr (std::is_same_v<V, bool>) {
            line += v ? "true" : "false";
          } else if constexpr (std::is_same_v<V, int64_t>) {
            // Keeps all digits: appendNumber() would turn 1234567890 into 1.23456789e+09.
            line += std::to_string(v);
          } else if constexpr (std::is_same_v<V, double>) {
            appendNumber(line, v);
          } else {
            appendString(line, v);
          }
        },
        value);
  }
  finish(line);
}

// The members go in unescaped and unchecked, so a raw newline in them would split the event over
// two lines.
void Trace::eventRaw(std::string_view ev, std::string_view jsonMembers) {
  std::string line = begin(ev);
  // A comma with nothing after it would be invalid JSON.
  if (!jsonMembers.empty()) {
    line.push_back(',');
    line += jsonMembers;
  }
  finish(line);
}

void Trace::scene(int index, std::string_view name) { event("scene", {{"index", int64_t{index}}, {"name", name}}); }
void Trace::sound(std::string_view obj, std::string_view op) { event("sound", {{"obj", obj}, {"op", op}}); }
void Trace::feedbackSound(std::string_view clip) {
  event("sound", {{"obj", clip}, {"op", "play"}, {"feedback", true}});
}
void Trace::particles(std::string_view obj, std::string_view op) { event("particles", {{"obj", obj}, {"op", op}}); }
void Trace::call(std::string_view obj, std::string_view method) { event("call", {{"obj", obj}, {"method", method}}); }
void Trace::sequence(std::string_view obj, std::string_view name, std::string_view op) {
  event("sequence", {{"obj", obj}, {"name", name}, {"op", op}});
}
void Trace::log(LogLevel level, std::string_view text) {
  event("log", {{"level", std::string_view(logLevelName(level))}, {"text", text}});
}
void Trace::url(std::string_view url) { event("url", {{"url", url}}); }

}  // namespace bw
