// StepSequence: a script routine that runs steps and waits seconds between
// them, written as a C++20 coroutine:
//
//   Sequence Scene_01::hammerAction1() {
//     gm.countHammer += 1;
//     moveXY(find("hammer3"), 3.23f, -0.29f, {.time = 0.2f});
//     co_await wait(0.3f);
//     ...
//   }
//
// The runtime owns every run. Starting one runs it to its first wait before
// the starter goes on; a wait of 0 still lasts until the next frame.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace bw::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace bw::coro
#else
// The web build's C++ library (emscripten 3.1, of LLVM 14) still keeps the
// coroutine types in std::experimental; the compiler finds them there.
#include <experimental/coroutine>
namespace bw::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace bw::coro
#endif
#include <exception>
#include <utility>

namespace bw {

class Sequence {
 public:
  struct promise_type {
    float waitSeconds = 0.0f;  // set by the wait the body is suspended on
    std::exception_ptr error;  // an error the body raised, rethrown by the runtime

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  /// Hand the coroutine frame over to the runtime, which destroys it.
  Handle release() { return std::exchange(handle_, {}); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept { h.promise().waitSeconds = seconds; }
  void await_resume() const noexcept {}
};

/// Suspend the running sequence for `seconds` of game time.
inline WaitSeconds wait(float seconds) { return WaitSeconds{seconds}; }

}  // namespace bw
