/*
 * Adds a versioned JSON form to the text store that a subclass supplies through value() and
 * setValue(). Writing puts the version into the object and reading accepts only the version asked
 * for, so raising a version sends older saves back to defaults.
 */
#include "state/SavedValues.h"

#include "platform/RunSlot.h"
#include "state/Log.h"

namespace tav {

SavedValues& SavedValues::instance() {
    // The class is abstract, so nothing can be made here on demand; the slot must be filled before
    // the first call.
    SavedValues* values = RunSlot<SavedValues>::require("the saved values").peek();
    if (!values) throw std::logic_error("the saved values of this run have not been made");
    return *values;
}

bool SavedValues::isReservedKey(const std::string& key) {
    return key == "terminal_data" || key == "notifications_data";
}

std::optional<nlohmann::json> SavedValues::jsonValue(const std::string& key, int version) const {
    const std::optional<std::string> text = value(key);
    if (!text) return std::nullopt;
    std::string problem;
    // With exceptions turned off, bad text yields a discarded value instead of a throw.
    nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded()) {
        problem = "it is not JSON";
    } else if (!parsed.is_object()) {
        problem = "it is not a JSON object";
    } else {
        auto it = parsed.find("version");
        // The type is tested before get, so a version saved as "1" or 1.0 is refused too.
        if (it == parsed.end() || !it->is_number_integer() || it->get<long long>() != version)
            problem = "it is not of version " + std::to_string(version);
    }
    if (problem.empty()) return parsed;
    Log::write("SavedValues-> the saved \"" + key + "\" is damaged (" + problem + "); its defaults are used");
    return std::nullopt;
}

void SavedValues::setJsonValue(const std::string& key, int version, nlohmann::json object) {
    // Setting a named field on an array or a number would throw, so a non-object is saved as an
    // object holding the version alone.
    if (!object.is_object()) object = nlohmann::json::object();
    object["version"] = version;
    setValue(key, object.dump());
}

} // namespace tav
