#pragma once
/// Resumable routines: C++20 coroutines owned by a component.
///
///     engine::Routine blink() {
///         co_await engine::waitSeconds(0.5f);      // scaled game time
///         co_await engine::waitRealSeconds(0.3f);  // real time, runs while the game is frozen
///         co_await engine::nextFrame();
///     }
///     startRoutine(blink());
///
/// A routine runs at once up to its first wait; afterwards it is resumed once per
/// frame after the per-frame work, when its wait is over. It ends with its
/// component (destroyed, disabled object) and when its object is deactivated.
/// Coroutine frames come from a free list, so steady play allocates nothing.

#include <coroutine>
#include <cstddef>

namespace engine {

struct RoutineWait {
    enum class Kind { NextFrame, Scaled, Real };
    Kind kind = Kind::NextFrame;
    float seconds = 0;
};

class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        float remaining = 0;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() noexcept;
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool done() const { return !handle_ || handle_.done(); }
    /// Resumes until the next wait (or the end).
    void resume();
    /// Advances the current wait by one frame's time; true when it is over.
    bool advance(float scaledDelta, float realDelta);

  private:
    Handle handle_ = nullptr;
};

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = wait;
        h.promise().remaining = wait.seconds;
    }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of scaled game time (frozen while the time scale is 0).
inline WaitAwaiter waitSeconds(float seconds) { return {{RoutineWait::Kind::Scaled, seconds}}; }
/// Waits `seconds` of real time.
inline WaitAwaiter waitRealSeconds(float seconds) { return {{RoutineWait::Kind::Real, seconds}}; }
/// Waits until the next frame.
inline WaitAwaiter nextFrame() { return {{RoutineWait::Kind::NextFrame, 0}}; }

}  // namespace engine
