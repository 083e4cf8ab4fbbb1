// One game per data folder: the folder's lock, the hand-over of a second start to
// the running game, and two real processes on one folder.
#include "platform/desktop/InstanceLock.h"
#include "StoredValue.h"
#include "TestSupport.h"
#include "platform/desktop/InstanceChannel.h"
#include "platform/headless/VirtualLoop.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tav::test {
namespace {

namespace fs = std::filesystem;

// A program run as a child with its standard input piped and its output (both
// streams) collected.
class Child {
public:
    // Starts args[0] with the remaining strings as its arguments. If either pipe cannot be made,
    // pid_ stays -1 and the destructor has no process to end.
    explicit Child(std::vector<std::string> args) {
        int in[2], out[2];
        // O_CLOEXEC closes these ends when a program is executed, while the dup2 copies on 0, 1
        // and 2 stay open. Without it the child would keep the write end of its own input and
        // would not see the end of input after closeInput().
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("SDL_RENDER_DRIVER", "software", 1);
            // execv wants a null-terminated array of mutable pointers. They point into args, which
            // lives on in the child's copy of this frame.
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        // The parent has just closed its copy of the child's output end, so a read from out_
        // reports the end once the child's side has closed it.
        in_ = in[1];
        out_ = out[0];
    }
    // Ends a child that was not waited for, so a test that stops at a failed ASSERT leaves no
    // process behind.
    ~Child() {
        closeInput();
        // A code_ below -1 means wait() has not run yet. After it has, the pid is reaped and must
        // not be signalled.
        if (pid_ > 0 && code_ < -1) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        if (out_ >= 0) ::close(out_);
    }
    void send(const std::string& text) {
        // A short write counts as a failure too. The ASSERT leaves send() alone, so the calling
        // test carries on.
        ASSERT_EQ(::write(in_, text.data(), text.size()), (ssize_t)text.size());
    }
    void closeInput() {
        if (in_ >= 0) ::close(in_);
        // The -1 makes a second call harmless: tests close the input themselves and the destructor
        // does so again.
        in_ = -1;
    }
    // Reads until the output holds text or ends; bounded, so a hang fails the test.
    bool waitForOutput(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The search covers what earlier calls collected as well, so text that has already been
        // printed is found without another read.
        while (output_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd p{out_, POLLIN, 0};
            // A silent child wakes the loop after 1000 ms, so the deadline is looked at again even
            // when nothing arrives.
            if (::poll(&p, 1, 1000) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::read(out_, buf, sizeof buf);
            // Zero is the end of the output and a negative value an error. Either way nothing more
            // will come, and what was collected decides.
            if (n <= 0) return output_.find(text) != std::string::npos;
            output_.append(buf, static_cast<std::size_t>(n));
        }
        return true;
    }
    // Collects the rest of the output and the exit code.
    int wait() {
        // The kept code makes repeated calls possible, since waitpid can reap a child once.
        if (code_ >= -1) return code_;
        char buf[4096];
        // The output is drained before waitpid because a child blocked on a full pipe would not
        // reach its exit. A child that reads commands needs closeInput() first, or this read goes
        // on waiting for it.
        for (ssize_t n; (n = ::read(out_, buf, sizeof buf)) > 0;)
            output_.append(buf, static_cast<std::size_t>(n));
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // A child ended by a signal has no exit code and is given -1, which no normal exit can
        // produce.
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return code_;
    }
    void signal(int sig) { ::kill(pid_, sig); }
    const std::string& output() const { return output_; }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    // -2 until wait() has run, -1 for a child that did not exit normally, otherwise its exit code
    // from 0 to 255.
    int code_ = -2;
    std::string output_;
};

// Gives nullopt while the database file does not exist, so "nothing stored yet" can be compared
// like a record.
std::optional<std::string> storedRecord(const fs::path& dataDir) {
    const fs::path db = dataDir / "properties.db";
    if (!fs::exists(db)) return std::nullopt;
    return storedValue(db, "terminal_data", 5000);
}

TEST(InstanceLock, OneHolderPerFolderUntilReleased) {
    TempDir dir("tavrenne-lock");
    InstanceLock first = InstanceLock::acquire(dir.str());
    ASSERT_TRUE(first.held()) << first.message();

    // Both attempts come from this one process, so the lock has to refuse a second holder inside a
    // process as well as across processes.
    InstanceLock second = InstanceLock::acquire(dir.str());
    EXPECT_EQ(second.state(), InstanceLock::State::Busy);
    EXPECT_NE(second.message().find(dir.str()), std::string::npos) << second.message();
    // The reported holder is the test's own pid, because first was taken here.
    EXPECT_EQ(second.holderPid(), static_cast<long>(::getpid()));

    // Another folder is another account.
    TempDir other("tavrenne-lock");
    EXPECT_TRUE(InstanceLock::acquire(other.str()).held());

    // first is released while the object still exists. second is still in scope too, but it was
    // refused and holds nothing.
    first.release();
    EXPECT_TRUE(InstanceLock::acquire(dir.str()).held());
}

TEST(InstanceLock, ADeadHoldersFileIsFree) {
    TempDir dir("tavrenne-lock");
    // A file left by a game that ended long ago, naming a process that is gone.
    { std::ofstream(dir.path() / InstanceLock::kFileName) << "999999999\n"; }
    // A lock file that merely exists does not count as held. This lock is a temporary, and the
    // child below can take the folder because it is gone by then.
    EXPECT_TRUE(InstanceLock::acquire(dir.str()).held());

    // A holder killed outright: the kernel lets the folder go with the process.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The lock stays in the child's frame while it pauses. SIGKILL runs no destructor, so the
        // later release cannot come from the class's own clean-up.
        InstanceLock lock = InstanceLock::acquire(dir.str());
        const char c = lock.held() ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    // This blocking read is the meeting point: the parent goes on once the child has tried for the
    // lock and reported 'y' or 'n'.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    EXPECT_EQ(InstanceLock::acquire(dir.str()).state(), InstanceLock::State::Busy);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // waitpid has returned by now, so the child is gone and its descriptors are closed. Trying
    // right after the kill could still find the folder busy.
    EXPECT_TRUE(InstanceLock::acquire(dir.str()).held());
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(InstanceLock, ForeignLockFilesAreRefusedWithTheFolderNamed) {
    struct Case {
        const char* what;
        // Puts the foreign object where the lock file belongs. The lambdas capture nothing, which
        // is what lets them convert to a plain function pointer.
        void (*plant)(const fs::path& lockPath, const fs::path& dir);
        bool needsRoot;
    } cases[] = {
        {"a folder", [](const fs::path& p, const fs::path&) { fs::create_directory(p); }, false},
        {"a symbolic link",
         [](const fs::path& p, const fs::path& d) {
             // The link leads to an existing regular file, so the refusal has to come from the
             // link and not from a missing target.
             std::ofstream(d / "elsewhere") << "x";
             fs::create_symlink(d / "elsewhere", p);
         },
         false},
        {"a FIFO", [](const fs::path& p, const fs::path&) { ::mkfifo(p.c_str(), 0600); }, false},
        {"another user's file",
         [](const fs::path& p, const fs::path&) {
             std::ofstream(p) << "1\n";
             (void)!::chown(p.c_str(), 4242, 4242);
         },
         true},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && ::geteuid() != 0) continue; // only root can make another user's file
        // Each case gets its own folder, because the planted object would otherwise be in the way
        // of the next one.
        TempDir dir("tavrenne-lock");
        const fs::path lockPath = dir.path() / InstanceLock::kFileName;
        c.plant(lockPath, dir.path());
        const InstanceLock lock = InstanceLock::acquire(dir.str());
        // Failed, not Busy: no running game holds the folder, so the player needs a different
        // message.
        EXPECT_EQ(lock.state(), InstanceLock::State::Failed) << c.what;
        EXPECT_NE(lock.message().find(dir.str()), std::string::npos) << c.what << ": " << lock.message();
    }
}

TEST(InstanceLock, AFolderThatCannotBeWrittenIsRefused) {
    TempDir dir("tavrenne-lock");
    // A missing folder fails for root too, which a folder without write permission would not. It
    // also shows that acquire does not create the folder.
    const fs::path missing = dir.path() / "not-there";
    const InstanceLock lock = InstanceLock::acquire(missing.string());
    EXPECT_EQ(lock.state(), InstanceLock::State::Failed);
    EXPECT_NE(lock.message().find(missing.string()), std::string::npos) << lock.message();
}

TEST(InstanceChannel, RequestLines) {
    struct Case {
        std::string line;
        bool valid;
        // The id expected from a valid line. "{}" is valid without one, while 1099511627776 is
        // 2^40, too large for a 32-bit int, and makes the whole line invalid.
        std::optional<int> id;
    } cases[] = {
        {"{}", true, std::nullopt},
        {R"({"fromNotification":1102})", true, 1102},
        {R"({"fromNotification":"1102"})", false, std::nullopt},
        {R"({"fromNotification":1.5})", false, std::nullopt},
        {R"({"fromNotification":1099511627776})", false, std::nullopt},
        {"[1101]", false, std::nullopt},
        {"not json", false, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto r = InstanceRequest::fromLine(c.line);
        ASSERT_EQ(r.has_value(), c.valid) << c.line;
        if (r) {
            EXPECT_EQ(r->fromNotification, c.id) << c.line;
        }
    }
    InstanceRequest r;
    r.fromNotification = 1101;
    // The round trip ties toLine to fromLine: 1101 written out must read back as 1101.
    EXPECT_EQ(InstanceRequest::fromLine(r.toLine())->fromNotification, 1101);
}

TEST(InstanceChannel, ASecondStartHandsItsRequestToTheLoopThread) {
    TempDir root("tavrenne-channel");
    // Deeper than a socket address holds, as a long home folder may be.
    const fs::path dir = root.path() / std::string(120, 'd');
    // The last folder name alone has 120 characters, more than the 108 bytes of sun_path on Linux,
    // so the socket's full path cannot be put into an address as it stands.
    fs::create_directories(dir);
    std::string error;
    auto channel = InstanceChannel::open(dir.string(), error);
    ASSERT_TRUE(channel) << error;

    VirtualLoop loop;
    std::vector<std::optional<int>> received;
    const auto gameThread = std::this_thread::get_id();
    // The callback checks its thread itself, since a call from a wrong thread would still fill
    // received correctly.
    channel->start(loop, [&](const InstanceRequest& r) {
        EXPECT_EQ(std::this_thread::get_id(), gameThread);
        received.push_back(r.fromNotification);
    });
    InstanceRequest fromNote;
    fromNote.fromNotification = 1102;
    // Both hand-overs succeed before the loop has run, so accepting a request does not depend on
    // the game's loop; the callback alone waits for it.
    ASSERT_TRUE(InstanceChannel::handOver(dir.string(), fromNote, 0, error)) << error;
    ASSERT_TRUE(InstanceChannel::handOver(dir.string(), InstanceRequest{}, 0, error)) << error;
    EXPECT_TRUE(received.empty()); // nothing runs outside the loop
    loop.runUntilIdle();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], 1102);
    EXPECT_EQ(received[1], std::nullopt);

    // Destroying the channel takes its socket file away. A later hand-over then finds no game and
    // must name the folder in its error.
    channel.reset();
    EXPECT_FALSE(fs::exists(dir / InstanceChannel::kFileName));
    EXPECT_FALSE(InstanceChannel::handOver(dir.string(), fromNote, 0, error));
    EXPECT_NE(error.find(dir.string()), std::string::npos) << error;
}

TEST(InstanceChannel, ASocketLeftByAKilledGameIsReplaced) {
    TempDir dir("tavrenne-channel");
    // A killed game leaves its socket file behind, with nobody listening.
    const fs::path path = dir.path() / InstanceChannel::kFileName;
    const int leftover = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    // bind creates the socket file and close does not remove it, which leaves the same state as a
    // killed game.
    ASSERT_EQ(::bind(leftover, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(leftover);
    ASSERT_TRUE(fs::exists(path));

    std::string error;
    auto channel = InstanceChannel::open(dir.str(), error);
    ASSERT_TRUE(channel) << error;
    VirtualLoop loop;
    int received = 0;
    channel->start(loop, [&](const InstanceRequest&) { ++received; });
    EXPECT_TRUE(InstanceChannel::handOver(dir.str(), InstanceRequest{}, 0, error)) << error;
    loop.runUntilIdle();
    EXPECT_EQ(received, 1);
}

// Two processes on one folder: the second is refused before it writes anything,
// so the first one's record is the only one.
TEST(InstanceLock, TheSecondProcessOnAFolderNeverWrites) {
    TempDir dir("tavrenne-two");
    const fs::path data = dir.path() / "data";
    // The scratch folders differ, so the data folder is what the two processes share.
    Child first({TAVRENNE_SCENARIO_BIN, "--scratch", (dir.path() / "first").string()});
    first.send("data-dir " + data.string() + "\nstart\necho first is up\n");
    // The echo follows start in the script, so seeing it means the first game is up. Its input
    // stays open, which keeps it waiting for more commands.
    ASSERT_TRUE(first.waitForOutput("first is up")) << first.output();
    const auto before = storedRecord(data);

    Child second({TAVRENNE_SCENARIO_BIN, "--scratch", (dir.path() / "second").string()});
    second.send("data-dir " + data.string() + "\nstart\nnotify 1000\necho second is up\n");
    second.closeInput();
    EXPECT_EQ(second.wait(), 2) << second.output();
    EXPECT_NE(second.output().find("already running on the data folder " + data.string()), std::string::npos)
        << second.output();
    // The echo comes after start and notify, so its absence shows that the script stopped before
    // reaching it.
    EXPECT_EQ(second.output().find("second is up"), std::string::npos) << second.output();
    EXPECT_EQ(storedRecord(data), before);

    // The first game's own bonus is the one that counts.
    first.send("notify 1000\nterminal-save\nrestart\nexpect credits 20000\n");
    first.closeInput();
    EXPECT_EQ(first.wait(), 0) << first.output();
    ASSERT_TRUE(storedRecord(data));
    // The six characters include the separator, so a record beginning with 200000 would not pass
    // for 20000.
    EXPECT_EQ(storedRecord(data)->substr(0, 6), "20000#");
}

// The game itself: a second start on a running folder hands over and exits, and
// the running game takes the request on its own loop.
std::string readFile(const fs::path& p) {
    // A file that does not exist yet reads as an empty string, so callers can poll for it.
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Waits (bounded) until the file holds text.
bool waitForFileText(const fs::path& p, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (readFile(p).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(InstanceLock, ASecondGameHandsOverToTheRunningOne) {
    const std::string game = (fs::path(TAVRENNE_SCENARIO_BIN).parent_path() / "tavrenne").string();
    ASSERT_TRUE(fs::exists(game)) << game;
    TempDir dir("tavrenne-game");
    const std::string data = (dir.path() / "data").string();
    Child running({game, "--data-dir", data, "--mute", "--window", "640x360"});
    // The running game holds the folder once its hand-over socket is there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(fs::path(data) / InstanceChannel::kFileName) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The loop above also ends at its deadline, so the file is checked once more before the test
    // relies on it.
    ASSERT_TRUE(fs::exists(fs::path(data) / InstanceChannel::kFileName)) << running.output();

    const fs::path log = fs::path(data) / "tavrenne.log";
    Child plain({game, "--data-dir", data});
    EXPECT_EQ(plain.wait(), 0) << plain.output();
    EXPECT_NE(plain.output().find("already running on the data folder " + data), std::string::npos)
        << plain.output();
    EXPECT_NE(plain.output().find("brought to the front"), std::string::npos) << plain.output();
    // The running game writes this line on its own loop, possibly after the second process has
    // exited, hence the wait instead of a single read.
    EXPECT_TRUE(waitForFileText(log, "a second start handed over nothing")) << readFile(log);

    Child fromNote({game, "--data-dir", data, "--from-notification", "1102"});
    EXPECT_EQ(fromNote.wait(), 0) << fromNote.output();
    EXPECT_NE(fromNote.output().find("the notification is handed to it"), std::string::npos)
        << fromNote.output();
    EXPECT_TRUE(waitForFileText(log, "a second start handed over notification 1102")) << readFile(log);

    running.signal(SIGTERM);
    // Exit code 0 means the game handled SIGTERM and shut down normally. Being killed by the
    // signal would give -1 here.
    EXPECT_EQ(running.wait(), 0) << running.output();
    // Only the running game wrote the log: one start line.
    const std::string text = readFile(log);
    // The first and the last match being at the same place means the start line does not occur
    // twice.
    EXPECT_EQ(text.find("tavrenne 0"), text.rfind("tavrenne 0")) << text;
}

} // namespace
} // namespace tav::test
