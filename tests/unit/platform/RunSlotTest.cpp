// The place of one object of a run: made once on first use, reachable while it
// ends, and slots that end out of order leave the right one current.
#include "platform/RunSlot.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace tav {
namespace {

struct Probe {
    static inline int made = 0;
    std::function<void()> onEnd;
    ~Probe() {
        if (onEnd) onEnd();
    }
};

Probe& probe() {
    return RunSlot<Probe>::require("the probe").get([] {
        ++Probe::made;
        return new Probe();
    });
}

TEST(RunSlot, MadeOnceOnFirstUseAndEndedWithItsSlot) {
    EXPECT_THROW(probe(), std::logic_error) << "no slot: outside of any run";
    Probe::made = 0;
    bool ended = false;
    {
        RunSlot<Probe> slot;
        EXPECT_EQ(slot.peek(), nullptr);
        Probe& p = probe();
        EXPECT_EQ(&probe(), &p);
        EXPECT_EQ(Probe::made, 1);
        p.onEnd = [&] { ended = true; };
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(RunSlot<Probe>::current(), nullptr);
}

TEST(RunSlot, AnEndingObjectStillReachesItself) {
    Probe::made = 0;
    auto* slot = new RunSlot<Probe>();
    Probe& p = probe();
    const Probe* seen = nullptr;
    p.onEnd = [&] { seen = &probe(); }; // a sound that stops looks its registry up
    delete slot;
    EXPECT_EQ(seen, &p);
    EXPECT_EQ(Probe::made, 1) << "not made again while it ends";
}

TEST(RunSlot, SlotsEndingOutOfOrderLeaveTheLatestLivingOneCurrent) {
    auto* a = new RunSlot<Probe>();
    auto* b = new RunSlot<Probe>();
    auto* c = new RunSlot<Probe>();
    EXPECT_EQ(RunSlot<Probe>::current(), c);
    delete b; // the middle one
    EXPECT_EQ(RunSlot<Probe>::current(), c);
    delete c;
    EXPECT_EQ(RunSlot<Probe>::current(), a) << "b is no longer in the chain";
    auto* d = new RunSlot<Probe>();
    delete a; // the oldest, below a living one
    EXPECT_EQ(RunSlot<Probe>::current(), d);
    delete d;
    EXPECT_EQ(RunSlot<Probe>::current(), nullptr);
}

} // namespace
} // namespace tav
