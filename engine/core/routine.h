#pragma once
// Routines: C++20 coroutines owned by the behaviour that starts them.
//
//   engine::Routine Door::OpenSlowly() {
//       co_await engine::WaitForSeconds(0.5f);
//       Open();
//   }
//   StartCoroutine(OpenSlowly());
//
// A routine runs at once up to its first wait, then resumes after Update of a
// later frame once its wait is over. Keep each co_await a statement of its
// own (g++ 12 mishandles temporaries in larger co_await expressions).

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

#include "engine/core/time.h"

namespace engine {

struct RoutineState {
    bool done = false;
    bool cancelled = false;
    // The routine awaiting this one (a scheduler slot and its ticket), woken when it ends.
    int waiter = -1;
    unsigned waiterTicket = 0;
    // The parts of the current wait that most waits lack; kept here so that
    // the routine's frame stays small.
    std::function<bool()> condition;         // Condition: resume once true
    std::shared_ptr<RoutineState> child;     // Routine: resume once done
};

struct WaitSpec {
    enum class Kind : unsigned char { NextFrame, GameTime, RealTime, Condition, EndOfFrame, FixedUpdate, Routine };
    Kind kind = Kind::NextFrame;
    bool extras = false;                    // the state holds a condition or child
    long long setOnFrame = 0;               // never resumes on the frame the wait was set
    double until = 0;                       // GameTime, RealTime
};

class Routine {
public:
    struct promise_type {
        // Read on every pass first, so they share the frame's first cache line.
        WaitSpec wait;
        class Behaviour* owner = nullptr;
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
        // Frames come from pooled blocks by size, so that routines started
        // together lie together in memory and a pass over them stays in cache.
        static void* operator new(std::size_t bytes);
        static void operator delete(void* p, std::size_t bytes) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

    // Awaiting another routine starts it under the same owner and waits
    // until it ends.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const { return state_ && !state_->done && !state_->cancelled; }
    const std::shared_ptr<RoutineState>& state() const { return state_; }

private:
    std::shared_ptr<RoutineState> state_;
};

namespace detail {
void SetWait(Routine::Handle h, WaitSpec spec, std::function<bool()> condition = {},
             std::shared_ptr<RoutineState> child = {});
// The common wait, set without rebuilding the whole wait.
inline void SetNextFrame(Routine::Handle h) {
    WaitSpec& w = h.promise().wait;
    w.kind = WaitSpec::Kind::NextFrame;
    w.setOnFrame = Time::frameCount();
    if (w.extras) {
        RoutineState& s = *h.promise().state;
        s.condition = nullptr;
        s.child.reset();
        w.extras = false;
    }
}
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetNextFrame(h); }
    void await_resume() const noexcept {}
};

// Game seconds: stop while the time scale is 0. Zero still resumes on a later frame.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// After the frame was drawn.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
