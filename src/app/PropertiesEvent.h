#pragma once
// A completion notice of the property store.

#include <optional>
#include <string>

namespace tav {

struct PropertiesEventData {
    std::string name;
    std::optional<std::string> value; // absent when a read found no row
};

class PropertiesEvent {
public:
    enum Kind {
        INIT_SUCCESS, // the store has become open (used inside the store)
        READ_RESULT,  // a read has finished: name and value of the read
        WRITE_RESULT, // a write has finished: name and value of the latest write request
    };

    PropertiesEvent(Kind k, PropertiesEventData d = {}) : kind(k), data(std::move(d)) {}

    Kind kind;
    PropertiesEventData data; // empty for INIT_SUCCESS
};

} // namespace tav
