// Game settings: a few named values from assets/settings.json (store host,
// package id, test ad network behaviour). Everything else is scene data.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace bw {

class Settings {
 public:
  void set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }
  bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
  std::string get(std::string_view key, std::string fallback = {}) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
  }
  double number(std::string_view key, double fallback) const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace bw
