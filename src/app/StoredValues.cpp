/*
 * Answers reads from memory and passes changes on to the property store in batches. setValue()
 * records a change in values_ and waiting_, and flushPosted_ keeps it to one posted flush() at a
 * time. load() merges the store's rows when they arrive, leaving out the keys in setHere_, which
 * hold newer values.
 */
#include "app/StoredValues.h"

#include "app/PropertiesHolder.h"
#include "platform/EventLoop.h"
#include "platform/RunSlot.h"
#include "platform/Services.h"
#include "state/Log.h"

namespace tav {

StoredValues::~StoredValues() {
    // The posted flush is called off together with a pending load, so what is still waiting has to
    // be handed over directly here.
    lifetime_.revoke();
    flush();
}

StoredValues* StoredValues::current() {
    auto* slot = RunSlot<SavedValues>::current();
    return slot ? dynamic_cast<StoredValues*>(slot->peek()) : nullptr;
}

std::optional<std::string> StoredValues::value(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void StoredValues::setValue(const std::string& key, const std::string& value) {
    if (isReservedKey(key)) {
        Log::write("SavedValues-> \"" + key + "\" is written by the start-up alone; not saved");
        return;
    }
    values_[key] = value;
    waiting_[key] = value;
    setHere_.insert(key);
    EventLoop* loop = hasServices() ? services().loop : nullptr;
    if (!loop || flushPosted_) return; // without a loop there is no store to write to

    flushPosted_ = true;
    loop->post(lifetime_.wrap([this] {
        flushPosted_ = false;
        flush();
    }));
}

void StoredValues::flush() {
    if (waiting_.empty() || !hasServices() || !services().loop) return;
    std::map<std::string, std::string> batch;
    // Emptied before the store is called, so a value set during the loop goes into the next batch.
    batch.swap(waiting_);
    PropertiesHolder& store = PropertiesHolder::instance();
    for (const auto& [key, value] : batch) store.setValue(key, value);
}

void StoredValues::load(std::function<void()> done) {
    PropertiesHolder::instance().getAllValues(
        lifetime_.wrap([this, done = std::move(done)](const PropertiesHolder::AllValues& rows) {
            for (const auto& [key, value] : rows) {
                if (isReservedKey(key) || setHere_.count(key)) continue;
                values_[key] = value;
            }
            loaded_ = true;
            if (done) done();
        }));
}

} // namespace tav
