#pragma once
// The run's saved values over the property store (state/SavedValues.h).
//
// load() reads every row of the store once, at start-up, before the shell is built;
// from then on value() answers from memory. setValue() changes the value at once and
// hands it to the store at the end of the loop's turn, the latest value of each key
// set in that turn: the store keeps the latest value of every key whose write has not
// completed (while it opens, while it fails and retries, and at quit, when what still
// fails goes to properties.unsaved), so several keys written together all land. At
// its end the object hands what is still waiting to the store at once. Without a loop
// (no store to write to) values are kept in memory only.

#include "platform/LifetimeGuard.h"
#include "state/SavedValues.h"

#include <functional>
#include <map>
#include <set>
#include <string>

namespace tav {

class StoredValues final : public SavedValues {
public:
    StoredValues() = default;
    ~StoredValues() override;
    StoredValues(const StoredValues&) = delete;
    StoredValues& operator=(const StoredValues&) = delete;

    // The run's, or nullptr when a test's double stands in for it.
    static StoredValues* current();

    std::optional<std::string> value(const std::string& key) const override;
    void setValue(const std::string& key, const std::string& value) override;

    // Reads every saved value; done runs once they are in, on the loop (never inside the
    // call). A value set before then is kept over the one read.
    void load(std::function<void()> done);
    bool isLoaded() const { return loaded_; }

private:
    void flush();

    std::map<std::string, std::string> values_;
    std::map<std::string, std::string> waiting_; // set, not yet handed to the store
    std::set<std::string> setHere_;              // keys set since the start
    bool loaded_ = false;
    bool flushPosted_ = false;
    LifetimeGuard lifetime_;
};

} // namespace tav
