// The "ad" lines of the trace that our test networks write, one per SDK call
// and per delivered event:
//   {"ev":"ad","net":"primary"|"kivra","kind":...,"dir":"call"|"event","op":...}
// plus the op's own members. Network-wide calls (configuration, listeners,
// initialisation, Kivra errors) carry no kind; primary ads carry "id", their
// number on this network. docs/ads.md lists every op and member.
//
// PLATFORM: any; plain C++ over the runtime's trace.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/primary_ads.h"
#include "platform/core/runtime.h"

namespace bw::ads {

// One "ad" line of the trace, built member by member.
class AdLine {
 public:
  AdLine(std::string_view net, std::string_view kind, std::string_view dir, std::string_view op) {
    str("net", net);
    if (!kind.empty()) str("kind", kind);
    str("dir", dir);
    str("op", op);
  }
  AdLine& str(std::string_view key, std::string_view value) {
    this->key(key);
    Trace::appendString(members_, value);
    return *this;
  }
  AdLine& number(std::string_view key, double value) {
    this->key(key);
    Trace::appendNumber(members_, value);
    return *this;
  }
  AdLine& integer(std::string_view key, int64_t value) {
    this->key(key);
    members_ += std::to_string(value);
    return *this;
  }
  AdLine& boolean(std::string_view key, bool value) {
    this->key(key);
    members_ += value ? "true" : "false";
    return *this;
  }
  AdLine& list(std::string_view key, const std::vector<std::string>& values) {
    this->key(key);
    members_ += '[';
    for (size_t i = 0; i < values.size(); ++i) {
      if (i) members_ += ',';
      Trace::appendString(members_, values[i]);
    }
    members_ += ']';
    return *this;
  }
  void write(const Runtime& rt) const {
    if (Trace* t = rt.trace()) t->eventRaw("ad", members_);
  }

 private:
  void key(std::string_view k) {
    if (!members_.empty()) members_ += ',';
    Trace::appendString(members_, k);
    members_ += ':';
  }
  std::string members_;
};

/// A line about one primary ad: its kind and "id".
AdLine primaryLine(std::string_view dir, std::string_view op, const AdCore& ad);

}  // namespace bw::ads
