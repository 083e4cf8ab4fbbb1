/*
 * Counts an amount up in shrinking steps, driven by a named repeating timer. start() resets the
 * state and registers tick(); a tick shows the count and then advances it by step(), until the
 * tick that finds nothing left stops the timer and reports the end. reachesFast() decides the
 * single change of sound.
 */
#include "ui/CountUp.h"

#include "ui/IntervalsHolder.h"
#include "ui/SoundManager.h"

#include <utility>

namespace tav {

long long CountUp::step(long long rest, int volume) {
    if (rest <= 0) return 0;
    if (volume <= 1) return rest;
    // Rounds up so that a small rest still moves: rest 100 with volume 9 gives 108 / 9 = 12, and
    // rest 1 gives 1.
    const long long s = (rest + volume - 1) / volume;
    return s < rest ? s : rest;
}

bool CountUp::reachesFast(long long amount, long long counted) {
    return static_cast<double>(counted) >= kFastShare * static_cast<double>(amount);
}

void CountUp::start(IntervalsHolder& timers, std::string timerName, long long amount, ShowFn show,
                    DoneFn done, int volume) {
    if (running_ && timers_) timers_->removeInterval(timerName_);
    lifetime_.renew();
    timers_ = &timers;
    timerName_ = std::move(timerName);
    amount_ = amount;
    counted_ = 0;
    volume_ = volume;
    show_ = std::move(show);
    done_ = std::move(done);
    running_ = true;
    SoundManager::removeAllSounds();
    slow_ = true;
    SoundManager::initBackgroundSound(kSlowSound);
    timers.addInterval(timerName_, kTickMs, lifetime_.wrap([this] { tick(); }));
}

void CountUp::tick() {
    if (counted_ < amount_) {
        const long long s = step(amount_ - counted_, volume_);
        if (show_) show_(amount_, counted_);
        counted_ += s;
        if (slow_ && reachesFast(amount_, counted_)) {
            SoundManager::removeAllSounds();
            SoundManager::initBackgroundSound(kFastSound);
            slow_ = false;
        }
        return;
    }
    running_ = false;
    timers_->removeInterval(timerName_);
    // Moved to a local first, so that done() may call start() and fill done_ anew while it runs.
    DoneFn done = std::move(done_);
    done_ = nullptr;
    show_ = nullptr;
    if (done) done();
}

} // namespace tav
