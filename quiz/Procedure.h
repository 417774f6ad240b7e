#pragma once

#include <coroutine>
#include <exception>
#include <utility>

// An event procedure of the rules that may wait for the user: a coroutine that starts when it is
// called and runs until it awaits a message box's answer, or to its end. The window that called
// it keeps it while it waits and asks whether it has ended; destroyed before that (the window
// closed with a box open), it ends where it waits, its locals destroyed.
//
// A procedure that waits for nothing is a plain function returning an ended Procedure.
class Procedure {
public:
    struct promise_type {
        Procedure get_return_object() {
            return Procedure(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        // Kept at its end until the Procedure goes, so that ended() can be asked.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };

    // One that has ended already.
    Procedure() = default;
    Procedure(Procedure&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Procedure& operator=(Procedure&& other) noexcept {
        if (this != &other) {
            destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    ~Procedure() { destroy(); }

    // Whether the procedure has run to its end (and is not waiting for a message's answer).
    bool ended() const { return !handle || handle.done(); }

private:
    explicit Procedure(std::coroutine_handle<promise_type> handle) : handle(handle) {}
    void destroy() {
        if (handle) {
            std::exchange(handle, {}).destroy();
        }
    }

    std::coroutine_handle<promise_type> handle;
};

// What QuizView::showMessage returns: the procedure that showed the message awaits it, and goes
// on once the user has answered the box.
class MessageAnswer {
public:
    // The box has been answered already (a window whose message box returns only when answered).
    MessageAnswer() = default;
    // The box is answered later: the awaiting procedure is left in `resume`, for the window to
    // resume when the answer comes.
    explicit MessageAnswer(std::coroutine_handle<>& resume) : resume(&resume) {}

    bool await_ready() const noexcept { return resume == nullptr; }
    void await_suspend(std::coroutine_handle<> procedure) const noexcept { *resume = procedure; }
    void await_resume() const noexcept {}

private:
    std::coroutine_handle<>* resume = nullptr;
};
