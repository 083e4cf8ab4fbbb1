// The tools' folder and output handling: a folder is emptied only when the tool
// made it, an output replaces only a plain file, and a failed write is an error.
#include "ToolFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using tav::test::TempDir;
using namespace tav::tools;

namespace {

// A file that cannot be opened reads as an empty string, so comparing with a non-empty text also
// proves that the file is still there.
std::string contentOf(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// prepareOwnFolder answers with an error text, and an empty string means the folder was taken. The
// refusals come first, then one folder goes through two runs: made and marked, then filled and
// emptied.
TEST(ToolFiles, AFolderIsTakenOnlyWhenEmptyOrMarkedAsTheToolsOwn) {
    TempDir dir("tavrenne-toolfiles");
    const fs::path foreign = dir.path() / "foreign";
    fs::create_directories(foreign / "sub");
    std::ofstream(foreign / "keep.txt") << "mine";

    EXPECT_NE(prepareOwnFolder(foreign, "tool").find("not made by a Tavrenne tool"), std::string::npos);
    EXPECT_EQ(contentOf(foreign / "keep.txt"), "mine");
    EXPECT_TRUE(fs::exists(foreign / "sub"));

    // Without HOME the last row falls back to "/" and expects the root folder's message, so the
    // table holds in either environment.
    const char* home = std::getenv("HOME");
    struct Refused {
        fs::path path;
        const char* why;
    } refused[] = {
        {"", "empty path"},
        {"/", "root folder"},
        {".", "current folder"},
        {fs::current_path(), "current folder"},
        {fs::current_path() / "." / "", "current folder"},
        {home ? fs::path(home) : fs::path("/"), home ? "home folder" : "root folder"},
    };
    for (const Refused& r : refused)
        EXPECT_NE(prepareOwnFolder(r.path, "tool").find(r.why), std::string::npos) << r.path;

    const fs::path file = dir.path() / "a-file";
    std::ofstream(file) << "x";
    EXPECT_NE(prepareOwnFolder(file, "tool").find("is not a folder"), std::string::npos);

    // Absent: made and marked; a second run empties it, but nothing outside it.
    const fs::path own = dir.path() / "own" / "scratch";
    // Neither "own" nor "scratch" exists yet, so missing parents have to be made too. The second
    // run relies on this one, hence the ASSERT.
    ASSERT_EQ(prepareOwnFolder(own, "tool"), "");
    EXPECT_TRUE(fs::is_regular_file(own / kOwnFolderMarker));
    // A file, a folder and a link to a folder outside: the marker alone lets the next run delete
    // them, since the folder is no longer empty.
    std::ofstream(own / "run.db") << "old";
    fs::create_directories(own / "data");
    fs::create_directory_symlink(foreign, own / "link-out");
    ASSERT_EQ(prepareOwnFolder(own, "tool"), "");
    EXPECT_FALSE(fs::exists(own / "run.db"));
    EXPECT_FALSE(fs::exists(own / "data"));
    // fs::exists on the path would follow the link and find the foreign folder, so the status of
    // the link itself is asked for.
    EXPECT_FALSE(fs::exists(fs::symlink_status(own / "link-out")));
    EXPECT_EQ(contentOf(foreign / "keep.txt"), "mine") << "a symlink inside is removed, not followed";

    // Empty but unmarked: taken.
    const fs::path empty = dir.path() / "empty";
    fs::create_directories(empty);
    EXPECT_EQ(prepareOwnFolder(empty, "tool"), "");
}

TEST(ToolFiles, AnOutputReplacesOnlyAPlainFile) {
    TempDir dir("tavrenne-toolfiles");
    const fs::path d = dir.path();
    std::ofstream(d / "plain") << "old";
    std::ofstream(d / "linked") << "shared";
    // Two names for one file: writing into it in place would change what "linked" reads, while
    // putting a new file under the name "hard" does not.
    fs::create_hard_link(d / "linked", d / "hard");
    std::ofstream(d / "target") << "target";
    fs::create_symlink(d / "target", d / "symlink");
    // Opening a fifo for writing normally waits for a reader, so the type has to be checked before
    // the open or this case would hang.
    ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
    fs::create_directory(d / "folder");
    const bool device = ::mknod((d / "device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; // as /dev/null

    struct Case {
        const char* name;
        bool written;
    } cases[] = {{"absent", true}, {"plain", true},   {"hard", true},   {"symlink", false},
                 {"fifo", false},  {"folder", false}, {"device", false}};
    for (const Case& c : cases) {
        if (std::string(c.name) == "device" && !device) continue; // needs root
        const fs::path p = d / c.name;
        // Taken without following links, so a symlink swapped for a plain file shows up as a
        // changed type after the refusal.
        const fs::file_type before = fs::symlink_status(p).type();
        std::string error;
        EXPECT_EQ(writeFileWhole(p.string(), "new", error), c.written) << c.name << ": " << error;
        if (c.written) {
            EXPECT_EQ(contentOf(p), "new") << c.name;
        } else {
            EXPECT_NE(error.find("not replaced"), std::string::npos) << c.name << ": " << error;
            EXPECT_EQ(fs::symlink_status(p).type(), before) << c.name;
        }
    }
    EXPECT_EQ(contentOf(d / "linked"), "shared") << "the other name of a hard link keeps its file";
    EXPECT_EQ(contentOf(d / "target"), "target") << "a symlink's target is untouched";
    // Neither the finished writes nor the refused ones may leave a temporary file beside the
    // outputs.
    for (const auto& e : fs::directory_iterator(d))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();

    // A missing parent folder is not created for an output; the write returns false and says why.
    std::string error;
    EXPECT_FALSE(writeFileWhole((d / "no-such-folder" / "out").string(), "x", error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}
