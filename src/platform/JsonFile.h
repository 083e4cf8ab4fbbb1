#pragma once
// The one way the game reads a JSON file (art manifests, sound recipes, the
// scheduled notifications): bounded in size and in nesting depth, so that a
// damaged or hostile file is refused like an unreadable one instead of
// exhausting memory or the stack.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tav {

struct JsonLimits {
    std::size_t maxBytes = 16u << 20; // the whole text
    int maxDepth = 64;                // arrays and objects inside one another
    bool comments = false;            // whether /* */ and // comments are skipped
};

// Why a JSON text was refused: unreadable, too large, too deep or not JSON.
class JsonFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses text within the limits; throws JsonFileError.
nlohmann::json parseJsonText(std::string_view text, const JsonLimits& limits = {});

// Reads the file at path and parses it within the limits; throws JsonFileError
// (also when the file cannot be opened or read).
nlohmann::json readJsonFile(const std::string& path, const JsonLimits& limits = {});

// The text of the file at path, for parseJsonText: read no further than one byte past the
// size limit (enough for the parsing to refuse it); throws JsonFileError when the file cannot
// be opened or read.
std::string readJsonFileText(const std::string& path, const JsonLimits& limits = {});

} // namespace tav
