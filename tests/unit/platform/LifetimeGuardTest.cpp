/*
 * Shows that callbacks wrapped by a LifetimeGuard stop running once the guard is destroyed,
 * renewed or revoked. Owner stands for an object that hands out callbacks capturing itself, and a
 * VirtualLoop fires them at known times. The log lives outside the owner, so it can still be read
 * after the owner is gone.
 */
#include "platform/LifetimeGuard.h"
#include "platform/headless/VirtualLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace tav;

namespace {
// An owner whose timers may fire after it is gone, as the pages' are.
struct Owner {
    explicit Owner(std::vector<std::string>& log) : log(&log) {}
    std::function<void()> later(std::string what) {
        return guard.wrap([this, what] { log->push_back(what); });
    }
    std::vector<std::string>* log;
    LifetimeGuard guard;
};
} // namespace

TEST(LifetimeGuard, CallbacksQueuedOnTheLoopDoNothingOnceTheOwnerIsGone) {
    VirtualLoop loop;
    std::vector<std::string> log;
    auto owner = std::make_unique<Owner>(log);
    loop.setTimeout(10, owner->later("first"));
    loop.setTimeout(20, owner->later("second"));
    loop.advance(10);
    // At 10 ms only "first" has run; "second" is still queued for 20 ms when its owner is
    // destroyed.
    owner.reset();
    loop.advance(10); // would write through a dangling `this` without the guard
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST(LifetimeGuard, RenewDropsEarlierCallbacksAndKeepsLaterOnes) {
    VirtualLoop loop;
    std::vector<std::string> log;
    Owner owner(log);
    loop.setTimeout(10, owner.later("old"));
    const LifetimeGuard::Token oldToken = owner.guard.token();
    // Both timers fall due at 10 ms, so only their being wrapped before or after this call decides
    // which one runs.
    owner.guard.renew();
    loop.setTimeout(10, owner.later("new"));
    loop.advance(10);
    EXPECT_EQ(log, (std::vector<std::string>{"new"}));
    EXPECT_FALSE(oldToken.alive());
    EXPECT_TRUE(owner.guard.token().alive());
}

TEST(LifetimeGuard, RevokeDropsEveryCallbackIncludingLaterOnes) {
    std::vector<std::string> log;
    Owner owner(log);
    auto before = owner.later("before");
    owner.guard.revoke();
    // Wrapping on a revoked guard still gives a callable, one that does nothing.
    auto after = owner.later("after");
    before();
    after();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(owner.guard.revoked());
    EXPECT_FALSE(owner.guard.token().alive());
    EXPECT_FALSE(LifetimeGuard::Token().alive());
}

TEST(LifetimeGuard, ForwardsArgumentsAndDropsTheResult) {
    LifetimeGuard guard;
    int sum = 0;
    auto add = guard.wrap([&](int a, const std::string& b) {
        sum += a + static_cast<int>(b.size());
        return sum; // dropped: a wrapped callback always returns void
    });
    // The call inside decltype is not evaluated, so sum is still 0 before the real call adds 2 +
    // 3.
    static_assert(std::is_void_v<decltype(add(1, std::string()))>);
    add(2, "abc");
    EXPECT_EQ(sum, 5);
}
