#pragma once
// Step routines: C++20 coroutines that the engine resumes at the next frame, at the end
// of a frame, after game or real seconds, or once a condition holds. Written top to
// bottom like the steps they implement:
//
//   Routine Loader() {
//     co_await nextFrame();
//     co_await waitGameSeconds(7);   // stops while the time scale is 0
//     co_await until([&] { return req->done(); });
//   }
//
// A routine runs on the behaviour that started it and ends with it (destroyed, or its
// object deactivated). `co_await otherRoutine()` runs a sub-routine to its end.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class RoutineScheduler;
struct RoutineTask;

enum class WaitKind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Until, Child };

class Routine {
 public:
  struct promise_type {
    RoutineTask* task = nullptr;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }
  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine runs it as a sub-routine of the awaiting one.
  bool await_ready() const noexcept { return false; }
  void await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

// Identifies a started routine; stopping a finished routine is harmless.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// What a suspended routine waits for (stored in its task).
struct WaitRequest {
  WaitKind kind = WaitKind::None;
  double target = 0;      // game or real time at which it is due
  uint64_t frameSet = 0;  // frames begun when the wait began
  int phaseSet = 0;       // scheduler phase in which it began
  std::function<bool()> condition;
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline detail::WaitAwaiter endOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
inline detail::WaitAwaiter waitGameSeconds(double s) { return {WaitKind::GameSeconds, s, {}}; }
inline detail::WaitAwaiter waitRealSeconds(double s) { return {WaitKind::RealSeconds, s, {}}; }
inline detail::WaitAwaiter until(std::function<bool()> condition) { return {WaitKind::Until, 0, std::move(condition)}; }

}  // namespace engine
