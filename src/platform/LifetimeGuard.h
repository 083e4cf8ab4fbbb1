#pragma once
// Callbacks that outlive their owner. An object that hands callbacks to a loop, a timer
// holder or a worker (which may run them after the object is gone) keeps a LifetimeGuard
// as a member and wraps each callback with wrap(): the wrapped callback does nothing once
// the guard has been destroyed or revoked.
//
//   timers.addTimeout("Name", 500, guard_.wrap([this] { step(); }));
//
// renew() drops every callback handed out so far and keeps the guard working for new
// ones (a restarted sequence whose earlier timers must not fire); revoke() drops them all
// for good (an owner whose destructor still has work to do before its members go).
//
// Only the loop's thread runs a wrapped callback; a token may be copied on any thread.

#include <memory>
#include <utility>

namespace tav {

class LifetimeGuard {
public:
    // What a callback holds: it tells whether the guard that gave it out still stands
    // (and was not renewed or revoked since).
    class Token {
    public:
        Token() = default; // never alive
        bool alive() const { return !flag_.expired(); }

    private:
        friend class LifetimeGuard;
        explicit Token(const std::shared_ptr<const char>& flag) : flag_(flag) {}
        std::weak_ptr<const char> flag_;
    };

    LifetimeGuard() : flag_(std::make_shared<const char>(0)) {}
    // Callbacks hold the owner's `this`: the guard stays with the object it protects.
    LifetimeGuard(const LifetimeGuard&) = delete;
    LifetimeGuard& operator=(const LifetimeGuard&) = delete;
    ~LifetimeGuard() = default;

    Token token() const { return Token(flag_); }
    bool revoked() const { return flag_ == nullptr; }

    // A callback that calls f while the guard stands and does nothing after; its result,
    // if any, is dropped.
    template <class F> auto wrap(F f) const {
        return [token = token(), f = std::move(f)](auto&&... args) {
            if (!token.alive()) return;
            f(std::forward<decltype(args)>(args)...);
        };
    }

    // Every callback handed out so far does nothing from now on; later ones work.
    void renew() { flag_ = std::make_shared<const char>(0); }
    // Every callback, handed out so far or later, does nothing from now on.
    void revoke() { flag_.reset(); }

private:
    std::shared_ptr<const char> flag_;
};

} // namespace tav
