// The simulator's trace: one JSON object per line, each stamped with the
// simulated time `t` and frame `f`. The runtime reports what a player would
// see and hear (scene starts, sounds, particles, calls by name, sequences,
// log lines, opened addresses, ad traffic, object dumps).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/log.h"

namespace bw {

using TraceValue = std::variant<std::nullptr_t, bool, int64_t, double, std::string_view>;
using TraceField = std::pair<std::string_view, TraceValue>;

class Trace {
 public:
  /// Write lines to `out`; with nullptr, keep them in memory (tests).
  explicit Trace(std::ostream* out = nullptr) : out_(out) {}

  void setClock(double t, int64_t frame) {
    t_ = t;
    frame_ = frame;
  }

  void scene(int index, std::string_view name);
  void sound(std::string_view obj, std::string_view op);
  /// A touch's own sound, not a scene object's ("feedback":true).
  void feedbackSound(std::string_view clip);
  void particles(std::string_view obj, std::string_view op);
  void call(std::string_view obj, std::string_view method);
  void sequence(std::string_view obj, std::string_view name, std::string_view op);
  void log(LogLevel level, std::string_view text);
  void url(std::string_view url);
  /// Any other event: {"t":..,"f":..,"ev":event, fields...}.
  void event(std::string_view ev, std::initializer_list<TraceField> fields) {
    event(ev, std::span<const TraceField>(fields.begin(), fields.size()));
  }
  void event(std::string_view ev, std::span<const TraceField> fields);
  /// An event whose remaining members are given as ready JSON text
  /// (without braces), for large payloads such as dumps.
  void eventRaw(std::string_view ev, std::string_view jsonMembers);

  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

  static void appendString(std::string& out, std::string_view s);
  static void appendNumber(std::string& out, double v);

 private:
  std::string begin(std::string_view ev) const;
  void finish(std::string& line);

  std::ostream* out_;
  std::vector<std::string> lines_;
  double t_ = 0.0;
  int64_t frame_ = 0;
};

}  // namespace bw
