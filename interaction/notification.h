// A list of parameterless callbacks, raised in the order they were added.
// Tools raise one at the end of every press, drag frame and release; nothing
// in the game subscribes, they are hooks for other components.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace bw {

class Notification {
 public:
  using Callback = std::function<void()>;

  /// Add a callback; the returned id removes it again.
  int add(Callback callback) {
    callbacks_.push_back({nextId_, std::move(callback)});
    return nextId_++;
  }
  void remove(int id) {
    std::erase_if(callbacks_, [id](const Entry& e) { return e.id == id; });
  }
  bool empty() const { return callbacks_.empty(); }
  void raise() const {
    if (callbacks_.empty()) return;
    // A copy: a callback may add or remove others.
    std::vector<Entry> now = callbacks_;
    for (const Entry& e : now) e.callback();
  }

 private:
  struct Entry {
    int id;
    Callback callback;
  };
  std::vector<Entry> callbacks_;
  int nextId_ = 1;
};

}  // namespace bw
