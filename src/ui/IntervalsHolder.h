#pragma once
// Named repeating and one-shot timers of the current page, on the game loop.
// A page runs all its timers through here so that the page host can stop all
// of them with one clearAll() when the page is replaced. Repeating and one-shot
// timers have separate name spaces; adding under a name in use replaces the
// old timer of that kind.

#include "platform/EventLoop.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tav {

class IntervalsHolder {
public:
    using Callback = std::function<void()>;

    IntervalsHolder() = default;
    ~IntervalsHolder();
    IntervalsHolder(const IntervalsHolder&) = delete;
    IntervalsHolder& operator=(const IntervalsHolder&) = delete;

    // Calls callback every delayMs ms (first call one delay after now).
    void addInterval(const std::string& name, std::int64_t delayMs, Callback callback);
    void removeInterval(const std::string& name);
    // Calls callback once after delayMs ms.
    void addTimeout(const std::string& name, std::int64_t delayMs, Callback callback);
    void removeTimeout(const std::string& name);
    // Stops every recorded timer of both kinds.
    void clearAll();

    bool hasInterval(const std::string& name) const { return intervals_.count(name) != 0; }
    bool hasTimeout(const std::string& name) const { return timeouts_.count(name) != 0; }
    // Names of the timers still pending, sorted (for the scenario driver and tests).
    std::vector<std::string> intervalNames() const;
    std::vector<std::string> timeoutNames() const;

private:
    struct Entry {
        TimerId id = 0;
        Callback callback;
    };
    using Map = std::map<std::string, std::shared_ptr<Entry>>;

    static void stop(Map& map, const std::string& name);

    Map intervals_;
    Map timeouts_;
};

} // namespace tav
