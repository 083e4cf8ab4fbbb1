// The game facts panel's figures against the simulator's: the table in docs/math.md, the
// exact return of a base spin computed anew, and the double-up rule's own odds.
#include "slots/engine/TitleFacts.h"

#include "sim/ExactReturn.h"
#include "slots/catalog/TitleRegistry.h"
#include "slots/engine/TitleMath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tav {
namespace {

// The cells of each row of the first table of docs/math.md, by title.
std::map<std::string, std::vector<std::string>> mathTable() {
    // docs is looked up beside the art directory. A file that cannot be opened yields no lines and
    // so an empty map, which the caller's size check reports.
    std::ifstream in(std::filesystem::path(TAVRENNE_DEFAULT_ART_DIR).parent_path() / "docs/math.md");
    std::map<std::string, std::vector<std::string>> rows;
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.rfind("| title | return", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        // The first line that is not a table row ends the reading, so later tables in the document
        // cannot add or overwrite rows.
        if (line.empty() || line[0] != '|') break;
        std::vector<std::string> cells;
        // Dropping the leading bar makes cell 0 the title. The closing bar adds no empty cell,
        // because getline finds nothing after it.
        std::stringstream ss(line.substr(1));
        std::string cell;
        while (std::getline(ss, cell, '|')) {
            // Trims blanks: in " Orvellan " a is 1 and b is 8, which gives the 8 letters between.
            // A cell of blanks only becomes an empty string.
            const auto a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
            cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
        }
        // Leaves out the dashed line under the header, which would otherwise count as a title.
        if (!cells.empty() && cells[0].find("---") == std::string::npos) rows[cells[0]] = cells;
    }
    return rows;
}

double leadingNumber(const std::string& cell) {
    // stod stops at the first character that is not part of the number, so a unit or note after it
    // does no harm; a cell that starts with no number throws.
    return std::stod(cell);
}

TEST(TitleFacts, EveryTitleHasFactsAsDocsMathMeasuredThem) {
    const auto table = mathTable();
    // Equal sizes, together with the lookup of each title below, catch a title missing on either
    // side.
    ASSERT_EQ(table.size(), kTitleFacts.size()) << "docs/math.md's first table was not found whole";
    for (const int id : slotGameIds()) {
        const TitleParams& p = ownTitleMath(id)->params();
        SCOPED_TRACE(std::string(p.titleWord));
        const TitleFacts* f = titleFacts(p.titleWord);
        ASSERT_NE(f, nullptr);
        const auto row = table.find(std::string(p.titleWord));
        ASSERT_NE(row, table.end());
        const std::vector<std::string>& c = row->second;
        // title | return (CI) | base | free | hit rate | every | series | volatility | largest | exact | bank
        ASSERT_GE(c.size(), 11u);
        EXPECT_DOUBLE_EQ(leadingNumber(c[1]), f->returnPct);
        // The sign takes two bytes in UTF-8, hence the + 2; stod skips the blank after it.
        EXPECT_DOUBLE_EQ(std::stod(c[1].substr(c[1].find("±") + 2)), f->returnCiPct);
        EXPECT_DOUBLE_EQ(leadingNumber(c[4]), f->hitRatePct);
        EXPECT_EQ(std::stoi(c[5]), f->freeGamesEvery);
        EXPECT_DOUBLE_EQ(leadingNumber(c[7]), f->volatility);
        EXPECT_EQ(std::stoi(c[8]), f->largestWin);
        EXPECT_DOUBLE_EQ(leadingNumber(c[9]), f->exactBasePct);
        EXPECT_DOUBLE_EQ(leadingNumber(c[10]), f->bankReturnPct);
    }
    EXPECT_EQ(titleFacts("Nowhere"), nullptr);
}

TEST(TitleFacts, TheExactBaseSpinIsWhatTheExactReturnComputes) {
    for (const int id : slotGameIds()) {
        const TitleParams& p = ownTitleMath(id)->params();
        SCOPED_TRACE(std::string(p.titleWord));
        const TitleFacts* f = titleFacts(p.titleWord);
        ASSERT_NE(f, nullptr);
        // The computed return is a fraction and the fact a percentage. The tolerance is half a
        // unit of the third decimal, so a fact rounded to three decimals passes.
        EXPECT_NEAR(sim::exactReturn(id, 9).rtp * 100.0, f->exactBasePct, 0.0005);
    }
}

TEST(TitleFacts, DoubleUpOddsFollowTheRule) {
    // Right on the draws 1 to 100 at most percentage / 2.
    const struct {
        // 95 / 2 = 47.5 makes the draws 1 to 47 right, and 96.5 / 2 = 48.25 makes it 48. At 250
        // the limit of 125 lies above every draw, so the count stops at 100.
        double percentage;
        int right;
    } cases[] = {{95, 47}, {94, 47}, {100, 50}, {96.5, 48}, {0, 0}, {250, 100}};
    for (const auto& c : cases) EXPECT_EQ(doubleUpRightPer100(c.percentage), c.right) << c.percentage;
    EXPECT_STREQ(volatilityWord(10.37), "high");
    EXPECT_STREQ(volatilityWord(1.2), "low");
}

} // namespace
} // namespace tav
