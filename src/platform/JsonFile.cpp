#include "platform/JsonFile.h"

#include <fstream>

namespace tav {

nlohmann::json parseJsonText(std::string_view text, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes)
        throw JsonFileError("larger than " + std::to_string(limits.maxBytes) + " bytes");
    // The parser and the document it builds keep their own stacks, but a value
    // nested without end is still refused at the first level past the limit.
    const auto guard = [&limits](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= limits.maxDepth)
            throw JsonFileError("nested deeper than " + std::to_string(limits.maxDepth) + " levels");
        return true;
    };
    try {
        return nlohmann::json::parse(text.begin(), text.end(), guard, true, limits.comments);
    } catch (const nlohmann::json::exception& e) {
        throw JsonFileError(e.what());
    }
}

std::string readJsonFileText(const std::string& path, const JsonLimits& limits) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw JsonFileError("cannot open " + path);
    std::string text;
    char chunk[65536];
    // Read no further than one byte past the limit: enough to tell it is past it.
    while (text.size() <= limits.maxBytes && in) {
        in.read(chunk, sizeof chunk);
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw JsonFileError("cannot read " + path);
    return text;
}

nlohmann::json readJsonFile(const std::string& path, const JsonLimits& limits) {
    return parseJsonText(readJsonFileText(path, limits), limits);
}

} // namespace tav
