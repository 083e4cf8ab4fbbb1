/*
 * Keeps named timers on the game loop, with one map for repeating and one for one-shot timers.
 * Adding first stops a timer of the same name and kind, then hands the loop a small function that
 * reaches the callback through the map's entry. Removing erases the entry and cancels the loop's
 * timer by its id.
 */
#include "ui/IntervalsHolder.h"

#include "platform/Services.h"

namespace tav {

IntervalsHolder::~IntervalsHolder() {
    // At shutdown the services or the loop may be gone before the holder; then there is nothing
    // left to cancel.
    if (hasServices() && services().loop) clearAll();
}

void IntervalsHolder::stop(Map& map, const std::string& name) {
    auto it = map.find(name);
    if (it == map.end()) return;
    // Held in a local because the entry leaves the map before its id is used for the cancel.
    auto entry = std::move(it->second);
    map.erase(it);
    services().loop->cancel(entry->id);
}

void IntervalsHolder::addInterval(const std::string& name, std::int64_t delayMs, Callback callback) {
    stop(intervals_, name);
    auto entry = std::make_shared<Entry>();
    entry->callback = std::move(callback);
    // The loop's function holds only a weak reference, so the entry belongs to the map: once it is
    // erased, a late call finds nothing to run.
    std::weak_ptr<Entry> weak = entry;
    entry->id = services().loop->setInterval(delayMs, [weak] {
        // The local reference keeps the callback alive even when it removes
        // or replaces its own timer.
        if (auto e = weak.lock()) {
            if (e->callback) e->callback();
        }
    });
    intervals_[name] = std::move(entry);
}

void IntervalsHolder::removeInterval(const std::string& name) {
    stop(intervals_, name);
}

void IntervalsHolder::addTimeout(const std::string& name, std::int64_t delayMs, Callback callback) {
    stop(timeouts_, name);
    auto entry = std::make_shared<Entry>();
    entry->callback = std::move(callback);
    std::weak_ptr<Entry> weak = entry;
    entry->id = services().loop->setTimeout(delayMs, [this, weak, name] {
        auto e = weak.lock();
        if (!e) return;
        // A fired one-shot timer is forgotten before its callback runs, so the
        // callback may add a new timer under the same name.
        auto it = timeouts_.find(name);
        // The comparison makes sure that the timer erases its own entry and not another one under
        // the same name.
        if (it != timeouts_.end() && it->second == e) timeouts_.erase(it);
        if (e->callback) e->callback();
    });
    timeouts_[name] = std::move(entry);
}

void IntervalsHolder::removeTimeout(const std::string& name) {
    stop(timeouts_, name);
}

void IntervalsHolder::clearAll() {
    // Both maps are emptied before the first cancel, and the callbacks with what they captured are
    // destroyed only at the end, so code run by that destruction sees no timers here.
    Map intervals, timeouts;
    intervals.swap(intervals_);
    timeouts.swap(timeouts_);
    for (auto& [name, e] : intervals) services().loop->cancel(e->id);
    for (auto& [name, e] : timeouts) services().loop->cancel(e->id);
}

std::vector<std::string> IntervalsHolder::intervalNames() const {
    std::vector<std::string> out;
    for (auto& [name, e] : intervals_) out.push_back(name);
    return out;
}

std::vector<std::string> IntervalsHolder::timeoutNames() const {
    std::vector<std::string> out;
    for (auto& [name, e] : timeouts_) out.push_back(name);
    return out;
}

} // namespace tav
