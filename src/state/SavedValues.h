#pragma once
// Values the game keeps across restarts beside the terminal record: the player's
// settings, histories and the like, each under a key of its own in the property
// store. The run object (app/GameRun.h) owns the store-backed one and reads every
// saved value before the lobby opens, so pages read them synchronously.
//
// A test can stand a double of its own in for the run's: a RunSlot<SavedValues>
// made inside the run, filled with get([] { return new MyDouble(); }), stands in
// until it ends.
//
// The keys of the start-up ("terminal_data", "notifications_data") are not reached
// through here: value() does not give them and setValue() refuses them.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace tav {

class SavedValues {
public:
    virtual ~SavedValues() = default;
    // The current run's; a std::logic_error outside of a run.
    static SavedValues& instance();

    // The value of a key as read at start or last set; nullopt when absent.
    virtual std::optional<std::string> value(const std::string& key) const = 0;
    // Saves a value (queued to the store's worker; never stalls a frame; the latest value of
    // each key is what lands, and none of two keys written together is lost).
    virtual void setValue(const std::string& key, const std::string& value) = 0;

    // The JSON object saved under key whose "version" field is version, or nullopt when the key
    // is absent or damaged (not JSON, not an object, another version). A damaged value is
    // logged, and the caller starts from its defaults for that key alone; the text stays
    // stored until the caller saves the key again.
    std::optional<nlohmann::json> jsonValue(const std::string& key, int version) const;
    // Saves object under key with its "version" field set to version.
    void setJsonValue(const std::string& key, int version, nlohmann::json object);

    // The keys of the start-up, which only the start-up and the shell write.
    static bool isReservedKey(const std::string& key);
};

} // namespace tav
