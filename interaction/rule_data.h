// The pieces the tool table and the drag rules are written with: a guard on
// a GameManager field, and a short fixed list that a table row can hold
// inline, so the tables stay constexpr data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "state/game_manager.h"

namespace bw {

// A condition on one GameManager field: a counter equal to a value, or a
// flag that is set. The empty guard always holds.
struct Guard {
  int32_t GameManager::*counter = nullptr;
  bool GameManager::*flag = nullptr;
  int32_t value = 0;

  constexpr bool holds(const GameManager& gm) const {
    if (counter) return gm.*counter == value;
    if (flag) return gm.*flag;
    return true;
  }
};

constexpr Guard when(int32_t GameManager::*counter, int32_t value) { return {.counter = counter, .value = value}; }
constexpr Guard when(bool GameManager::*flag) { return {.flag = flag}; }

// Up to N items, written as a braced list in a table row.
template <class T, size_t N>
class FixedList {
 public:
  constexpr FixedList() = default;
  constexpr FixedList(std::initializer_list<T> items) {
    for (const T& item : items) push(item);
  }
  constexpr void push(const T& item) {
    // Past N a constexpr table fails to compile here.
    if (size_ == N) throw "FixedList: too many items";
    items_[size_++] = item;
  }
  constexpr const T* begin() const { return items_.data(); }
  constexpr const T* end() const { return items_.data() + size_; }
  constexpr size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }

 private:
  std::array<T, N> items_{};
  size_t size_ = 0;
};

}  // namespace bw
