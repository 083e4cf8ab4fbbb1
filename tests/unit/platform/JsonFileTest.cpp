/*
 * Checks that JSON text and files are parsed within byte and depth limits and refused past them
 * with JsonFileError. Strings go straight to parseJsonText under tiny limits, then files written
 * to a temporary directory go through readJsonFile. The last test takes the same kind of file
 * through NotificationSchedule::readFile, which answers with an empty optional and an error text
 * instead of throwing.
 */
#include "platform/JsonFile.h"
#include "TestSupport.h"
#include "platform/NotificationSchedule.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace tav;

namespace {

// Puts all opening brackets before all closing ones, so nested(3) gives "[[[]]]", three levels
// deep.
std::string nested(int levels, char open = '[', char close = ']') {
    return std::string(static_cast<std::size_t>(levels), open) +
           std::string(static_cast<std::size_t>(levels), close);
}

} // namespace

TEST(JsonFile, ParsesWithinTheLimitsAndRefusesPastThem) {
    const JsonLimits small{.maxBytes = 64, .maxDepth = 3};
    // Both limits are inclusive: three levels pass and four do not, objects and arrays counting
    // alike. The long string is 61 characters plus two quotes and two brackets, 65 bytes, one over
    // the limit.
    struct Case {
        std::string text;
        const char* refusal; // a fragment of the error, nullptr when taken
    } cases[] = {
        {R"({"a": [1, {"b": 2}]})", nullptr},
        {nested(3), nullptr},
        {nested(4), "nested deeper than 3 levels"},
        {R"({"a": {"b": {"c": {}}}})", "nested deeper than 3 levels"},
        {"[\"" + std::string(61, 'x') + "\"]", "larger than 64 bytes"},
        {"[1, 2", "parse error"},
        {"", "parse error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (!c.refusal) {
            EXPECT_NO_THROW(parseJsonText(c.text, small));
            continue;
        }
        try {
            parseJsonText(c.text, small);
            ADD_FAILURE() << "taken";
        } catch (const JsonFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
        }
    }
}

TEST(JsonFile, ADeeplyNestedFileIsRefusedWithoutExhaustingTheStack) {
    test::TempDir dir("tavrenne-json");
    const std::string path = (dir.path() / "deep.json").string();
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before it is read.
    std::ofstream(path) << R"({"notifications": [{"extra": )" << nested(200000) << "}]}";
    EXPECT_THROW(readJsonFile(path), JsonFileError);
    EXPECT_THROW(readJsonFile((dir.path() / "absent.json").string()), JsonFileError);
    // Comments only where asked for.
    std::ofstream(path, std::ios::trunc) << "// art\n{\"symbols\": {}}";
    EXPECT_THROW(readJsonFile(path), JsonFileError);
    EXPECT_TRUE(readJsonFile(path, JsonLimits{.comments = true}).contains("symbols"));
}

TEST(JsonFile, TheNotificationScheduleRefusesADeeplyNestedFile) {
    test::TempDir dir("tavrenne-json");
    const std::string path = (dir.path() / "notifications.json").string();
    std::ofstream(path) << R"({"version": 2, "notifications": [{"id": 1101, "extra": )" << nested(160000)
                        << R"(}], "firings": []})";
    std::string error;
    EXPECT_FALSE(NotificationSchedule::readFile(path, error).has_value());
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
}
