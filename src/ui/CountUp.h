#pragma once
// The count animation of a collected or staked amount, shared by the slot page,
// the gamble room and the cards bonus. Every 40 ms one tick moves ceil(rest / volume)
// of the amount (volume 9 unless a title says otherwise), under the looping
// "SoundTakeSlow" until 90 % of the amount is counted and "SoundTakeFast" after that.
//
// The count only moves the display: the money has moved before it starts. The room
// draws its own texts: show(amount, counted) runs on each tick that moves, with the
// units counted before that tick's step; done() runs on the tick that finds the whole
// amount counted (so an amount of n steps ends on tick n + 1, and an amount of 0 on the
// first tick), once the timer is stopped. The looping sound is the room's to remove.
//
// The count runs under a named repeating timer of the page, so the page host stops it
// with the page; the count's own callbacks do nothing once the count is gone.

#include "platform/LifetimeGuard.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tav {

class IntervalsHolder;

class CountUp {
public:
    static constexpr std::int64_t kTickMs = 40;
    static constexpr int kTakeVolume = 9;
    // Share of the amount from which the fast sound plays.
    static constexpr double kFastShare = 0.9;
    static constexpr const char* kSlowSound = "SoundTakeSlow";
    static constexpr const char* kFastSound = "SoundTakeFast";

    using ShowFn = std::function<void(long long amount, long long counted)>;
    using DoneFn = std::function<void()>;

    // What one tick moves with `rest` units left: ceil(rest / volume), never more than the
    // rest (a volume below 1 moves the rest at once); 0 when nothing is left.
    static long long step(long long rest, int volume = kTakeVolume);
    // Whether the fast sound plays once `counted` of `amount` are counted.
    static bool reachesFast(long long amount, long long counted);

    CountUp() = default;
    CountUp(const CountUp&) = delete;
    CountUp& operator=(const CountUp&) = delete;
    ~CountUp() = default;

    // Removes every sound, starts the slow one and counts `amount` from 0 under the
    // repeating timer `timerName` of `timers`. A count still running is replaced.
    void start(IntervalsHolder& timers, std::string timerName, long long amount, ShowFn show, DoneFn done,
               int volume = kTakeVolume);

    bool running() const { return running_; }
    long long amount() const { return amount_; }
    long long counted() const { return counted_; }
    // The slow sound still plays.
    bool slow() const { return slow_; }

private:
    void tick();

    IntervalsHolder* timers_ = nullptr;
    std::string timerName_;
    long long amount_ = 0;
    long long counted_ = 0;
    int volume_ = kTakeVolume;
    bool slow_ = false;
    bool running_ = false;
    ShowFn show_;
    DoneFn done_;
    LifetimeGuard lifetime_;
};

} // namespace tav
