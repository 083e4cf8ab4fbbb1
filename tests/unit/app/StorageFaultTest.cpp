// Storage faults as the game meets them, at start-up and during play: a folder it
// may not write, a properties.db that is not a database, a properties table of
// another layout, a full disk, a database locked by another process. The game
// shows the path and the reason on the splash, logs it, leaves the file as it
// was, and once the fault clears goes on, writing the latest record it was given.
#include "StartupTestEnv.h"
#include "StoredValue.h"
#include "TestSupport.h"
#include "app/SqliteDatabase.h"
#include "state/SavedValues.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sqlite3.h>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace tav::test {
namespace {

namespace fs = std::filesystem;

// ---- a full disk: a VFS over the default one whose files cannot grow while "full"

struct FullDisk {
    // Static because SQLite calls write() as a plain function with no FullDisk at hand, and atomic
    // because the test sets it while the store's worker may be writing.
    static inline std::atomic<bool> full{false};

    // The copy keeps the base VFS's other functions, so only opening a file is replaced.
    // Connections use this VFS only if they are opened after this point, which is why a FullDisk
    // has to exist before the store opens its database.
    FullDisk() {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "tavrenne-full-disk";
        // SQLite allocates szOsFile bytes for each file it opens, so the size must cover our File
        // and, right behind it, the base VFS's own file object.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
        vfs_.pAppData = base_;
        vfs_.xOpen = &open;
        sqlite3_vfs_register(&vfs_, 1); // the default for every connection opened from now on
    }
    // The flag outlives the object, so it is cleared for the next test. Connections opened through
    // vfs_ keep a pointer to it, so they must be closed before this runs.
    ~FullDisk() {
        full = false;
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
    }

private:
    // SQLite sees only a sqlite3_file pointer, so that member must stay first for the cast in
    // real() to be valid.
    struct File {
        sqlite3_file file;
        sqlite3_file* real; // the base VFS's file, right after this struct
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    // Only a write that ends past the present size is refused; overwriting in place still works.
    // With a file of 8192 bytes, 4096 bytes at offset 4096 end at 8192 and pass, while the same
    // bytes at offset 8192 would end at 12288 and give SQLITE_FULL with nothing written.
    static int write(sqlite3_file* f, const void* data, int n, sqlite3_int64 offset) {
        sqlite3_int64 size = 0;
        real(f)->pMethods->xFileSize(real(f), &size);
        if (full && offset + n > size) return SQLITE_FULL; // what ENOSPC gives
        return real(f)->pMethods->xWrite(real(f), data, n, offset);
    }
    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
        auto* file = reinterpret_cast<File*>(f);
        // This is the address just past our struct, inside the room that szOsFile reserved.
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        // SQLite calls xClose on a file whose pMethods is set, even if opening it failed. Leaving
        // it null until the base has succeeded keeps it from closing a file that was never opened.
        file->file.pMethods = nullptr;
        // The base is passed itself, not vfs, because its open may read its own pAppData, which
        // our copy has replaced.
        const int rc = base->xOpen(base, name, file->real, flags, outFlags);
        if (rc != SQLITE_OK || !file->real->pMethods) return rc;
        // Copying the base's table also keeps its iVersion, which tells SQLite which of the later
        // methods it may call. Every method that takes a file has to be replaced by a forwarder,
        // since the base's functions would otherwise take our File for their own struct.
        methods_ = *file->real->pMethods; // the same methods, with our write
        methods_.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
        methods_.xRead = [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) {
            return real(f)->pMethods->xRead(real(f), d, n, o);
        };
        // This is the one method that looks at full; the others pass straight through whether the
        // disk is "full" or not.
        methods_.xWrite = &write;
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
            return real(f)->pMethods->xTruncate(real(f), s);
        };
        methods_.xSync = [](sqlite3_file* f, int fl) { return real(f)->pMethods->xSync(real(f), fl); };
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
            return real(f)->pMethods->xFileSize(real(f), s);
        };
        methods_.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
        methods_.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* r) {
            return real(f)->pMethods->xCheckReservedLock(real(f), r);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* a) {
            return real(f)->pMethods->xFileControl(real(f), op, a);
        };
        methods_.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real(f)->pMethods->xDeviceCharacteristics(real(f));
        };
        methods_.xShmMap = [](sqlite3_file* f, int r, int s, int e, void volatile** p) {
            return real(f)->pMethods->xShmMap(real(f), r, s, e, p);
        };
        methods_.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
            return real(f)->pMethods->xShmLock(real(f), o, n, fl);
        };
        methods_.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
        methods_.xShmUnmap = [](sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); };
        methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
            return real(f)->pMethods->xFetch(real(f), o, n, p);
        };
        methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
            return real(f)->pMethods->xUnfetch(real(f), o, p);
        };
        // Set last, once the real file is open and the table is filled in: from here on SQLite
        // calls the forwarders.
        file->file.pMethods = &methods_;
        return rc;
    }

    sqlite3_vfs* base_ = nullptr;
    // SQLite keeps the pointer it was given at registration, so this object must stay at its
    // address until it is unregistered.
    sqlite3_vfs vfs_{};
    // One table serves all open files, which hold pointers to it. That works because each
    // forwarder goes through real(f) and so reaches the methods of its own file.
    static inline sqlite3_io_methods methods_{};
};

// ---- a folder the game may not write, also when the tests run as root

// Permission checks hold for this thread and the threads it starts from now on
// (the store's worker): the capabilities that bypass them leave the effective set.
class PermissionsEnforced {
public:
    PermissionsEnforced() {
        // Version 3 of the interface passes capabilities as two 32-bit words, hence the arrays of
        // two. The header's pid stays 0, which means the calling thread.
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        ::syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct dropped[2];
        std::memcpy(dropped, saved_, sizeof dropped);
        // The three capabilities have numbers below 32, so they all lie in the first word. Only
        // the effective set is cut; the permitted set keeps them, which is what lets the
        // destructor raise them again. For a user without these capabilities nothing changes.
        dropped[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        ::syscall(SYS_capset, &header_, dropped);
    }
    // This restores the calling thread alone, so it must run on the thread that made the object. A
    // worker started in between keeps its reduced set until it ends.
    ~PermissionsEnforced() { ::syscall(SYS_capset, &header_, saved_); }

private:
    // Kept as a member because the destructor needs the same header to put the saved sets back.
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
};

// ---- another process holding a lock on the database

class OtherProcessLock {
public:
    // sql runs in a child process, which then holds what it took until release().
    OtherProcessLock(const fs::path& db, const std::string& sql) {
        // The child reports on ready with one byte, and waits on go for the parent to close its
        // end.
        int ready[2], go[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(go), 0);
        // A real second process is needed because the file locks SQLite takes on Unix belong to a
        // process: a holder inside the test process would not show the same conflict.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(go[1]); // so that the parent's close is the end of the pipe
            sqlite3* c = nullptr;
            // The byte is sent on failure too, as 0, so the parent's read returns either way and
            // held() tells the outcome.
            char ok = 0;
            if (sqlite3_open(db.c_str(), &c) == SQLITE_OK &&
                sqlite3_exec(c, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
                ok = 1;
            if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
            char b;
            // Blocks until the parent closes go[1], when read() gives 0. The same happens if the
            // test process dies, so the child does not outlive it. _exit() skips the exit handlers
            // and static destructors copied from the parent.
            if (::read(go[0], &b, 1) < 0) ::_exit(2);
            ::_exit(0); // the lock goes with the process
        }
        ::close(ready[1]);
        ::close(go[0]);
        // Holding this end open is what keeps the child, and with it the lock, in place.
        go_ = go[1];
        char ok = 0;
        // Waits until the child has tried its SQL, so the lock is already held or known to have
        // failed when the constructor returns.
        EXPECT_EQ(::read(ready[0], &ok, 1), 1);
        ::close(ready[0]);
        held_ = ok == 1;
    }
    ~OtherProcessLock() { release(); }
    bool held() const { return held_; }
    // May be called more than once: pid_ is 0 after the first call, so the destructor does nothing
    // after an explicit release. A failed fork, with pid_ at -1, returns here as well.
    void release() {
        if (pid_ <= 0) return;
        ::close(go_);
        // The pipe must be closed before this wait, or the child would never leave its read and
        // both would hang. Once waitpid() returns the process is gone, so the lock is free for the
        // caller's next step.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
    int go_ = -1;
    bool held_ = false;
};

// The ASSERT macros need a function returning void, and a failure leaves only this helper: the
// calling test runs on with the failure recorded.
void makeTable(const fs::path& db, const std::string& sql) {
    SqliteDatabase d;
    std::string error;
    ASSERT_TRUE(d.open(db.string(), error)) << error;
    ASSERT_TRUE(d.exec(sql.c_str(), error)) << error;
}

const char* const kOldRecord = "4321#19000#1,2,3,100#0#1#2";

// Every case goes through the same steps: set the fault up, start under it, check the message and
// the file, clear it, and see the same application finish its start without being built again.
TEST(StorageFault, TheSplashSaysWhatFailedTheFileStaysAndTheStartGoesOnOnceItClears) {
    struct Case {
        const char* name;
        const char* reason; // in the splash line and the log
        bool fileExists;    // before the start: its bytes must not change
        // Sets the fault up in the run's folder and hands back the function that takes it away, so
        // that the loop below needs to know nothing about the kind of fault.
        std::function<std::function<void()>(const fs::path& dir, const fs::path& db)>
            make; // returns the clearing
    };
    // The faults live outside the cases because they must last beyond make(), until the end of the
    // loop's pass resets them. The lambdas reach them by reference.
    std::unique_ptr<PermissionsEnforced> permissions;
    std::unique_ptr<FullDisk> disk;
    std::unique_ptr<OtherProcessLock> lock;
    const std::vector<Case> cases = {
        {"unwritable folder", "unable to open database file", false,
         [&](const fs::path& dir, const fs::path&) -> std::function<void()> {
             permissions = std::make_unique<PermissionsEnforced>();
             // Without the write bit no file can be created in the folder, and in this case there
             // is no database yet to open.
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
             // Changing the mode takes only ownership of the folder, so this works although the
             // capabilities are still dropped.
             return [dir] { fs::permissions(dir, fs::perms::owner_all); };
         }},
        {"not a database", "not a database", true,
         [](const fs::path& dir, const fs::path& db) -> std::function<void()> {
             // A SQLite database begins with a fixed header string, which these bytes do not have.
             std::ofstream(db, std::ios::binary) << std::string(2048, '\x5a') << "photos, not a store";
             // Moving the file away, rather than deleting it, frees the name so that the store can
             // create its own database there.
             return [dir, db] { fs::rename(db, dir / "kept-by-the-player.db"); };
         }},
        {"table of another layout", "another layout", true,
         [](const fs::path&, const fs::path& db) -> std::function<void()> {
             // The table has the name the store uses, but not the columns name and value.
             makeTable(db, "CREATE TABLE properties (k INTEGER PRIMARY KEY, v BLOB, extra TEXT);"
                           "INSERT INTO properties VALUES (1, x'0102', 'x');");
             // After the rename no table is called properties, so the store can make one while the
             // old rows stay in the same file.
             return [db] { makeTable(db, "ALTER TABLE properties RENAME TO properties_old;"); };
         }},
        {"full disk", "database or disk is full", false,
         [&](const fs::path&, const fs::path&) -> std::function<void()> {
             // The database does not exist yet and would start at size 0, so its first write
             // already grows it and is refused.
             disk = std::make_unique<FullDisk>();
             FullDisk::full = true;
             return [] { FullDisk::full = false; };
         }},
        {"locked by another process", "locked", true,
         [&](const fs::path&, const fs::path& db) -> std::function<void()> {
             makeTable(db, std::string("CREATE TABLE properties (name TEXT PRIMARY KEY, value TEXT);"
                                       "INSERT INTO properties VALUES ('notifications_data', '1101');"
                                       "INSERT INTO properties VALUES ('terminal_data', '") +
                               kOldRecord + "');");
             // Outside WAL mode BEGIN EXCLUSIVE keeps other connections from reading as well as
             // from writing, so the start cannot even read the record.
             lock = std::make_unique<OtherProcessLock>(db, "BEGIN EXCLUSIVE;");
             EXPECT_TRUE(lock->held());
             return [&] { lock->release(); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartupTestEnv t;
        const fs::path dir = t.env.storage->path();
        // Made absolute because the splash and the log are searched for this exact text.
        const fs::path db = fs::absolute(dir / "properties.db");
        const auto clear = c.make(dir, db);
        t.env.restartRun(); // a store (and worker) made under the fault's conditions
        // Set after restartRun(), since it belongs to the new store. The short timeout makes an
        // attempt on a locked database fail soon instead of waiting for the lock.
        PropertiesHolder::instance().setBusyTimeoutMs(10);
        const std::string before = c.fileExists ? readBytes(db) : "";

        t.start();
        // Long enough for several retries, so the start must stay held back through repeated
        // failures and not just through the first.
        t.env.loop.advance(3 * PropertiesHolder::kRetryDelayMs);
        EXPECT_FALSE(t.app->isStarted());
        // An ASSERT, as the preloader is dereferenced on the next line.
        ASSERT_NE(t.app->clientPreloader(), nullptr);
        const std::string status = t.app->clientPreloader()->status();
        EXPECT_NE(status.find(db.string()), std::string::npos) << status;
        EXPECT_NE(status.find(c.reason), std::string::npos) << status;
        EXPECT_TRUE(t.env.log.contains("PropertiesHolder->" + db.string()));
        EXPECT_TRUE(t.env.log.contains(c.reason));
        if (c.fileExists) {
            EXPECT_EQ(readBytes(db), before) << "the file must stay as it was";
        }

        // Neither the application nor the store is told that the fault is gone: the store's own
        // retry has to find out, and two retry delays leave time for it.
        clear();
        t.env.loop.advance(2 * PropertiesHolder::kRetryDelayMs);
        ASSERT_TRUE(t.app->isStarted());
        EXPECT_TRUE(t.app->clientPreloader() == nullptr);
        // Only this case had a record in the file before the start.
        if (std::string(c.name) == "locked by another process") {
            EXPECT_EQ(t.shell->args.terminalData, std::optional<std::string>(kOldRecord))
                << "read, not replaced";
        }
        t.shell->args.saveData("5000#20000#0,0,0,-1#0#0#-1");
        t.settle();
        // Checks the database by its path, where t.storedValue() would ask the running store.
        EXPECT_EQ(storedValue(db), std::optional<std::string>("5000#20000#0,0,0,-1#0#0#-1"));

        // The order matters: the application ends before its run, and the run's store must have
        // closed its files before the VFS they were opened through is unregistered.
        t.app.reset();
        t.env.restartRun(); // the store ends before the faults are taken away
        permissions.reset();
        disk.reset();
        lock.reset();
    }
}

// The fault comes only after a good start and one saved record, so the file holds a known older
// value while the later saves fail.
TEST(StorageFault, SavesThatFailDuringPlayAreWrittenWithTheLatestRecordOnceTheFaultClears) {
    struct Case {
        const char* name;
        const char* reason;
    };
    for (const Case& c :
         {Case{"full disk", "database or disk is full"}, Case{"locked by another process", "locked"}}) {
        SCOPED_TRACE(c.name);
        // Declared before the environment so that the store opens its database through it, and so
        // that it is destroyed only after the store.
        FullDisk disk; // passes writes through until it is full
        StartupTestEnv t;
        PropertiesHolder::instance().setBusyTimeoutMs(10);
        const fs::path db = fs::absolute(t.env.storage->path() / "properties.db");
        t.start();
        t.settle();
        ASSERT_TRUE(t.app->isStarted());
        t.shell->args.saveData("1#20000#0,0,0,-1#0#0#-1");
        t.settle();
        ASSERT_EQ(storedValue(db), std::optional<std::string>("1#20000#0,0,0,-1#0#0#-1"));

        std::unique_ptr<OtherProcessLock> lock;
        if (std::string(c.name) == "full disk") {
            FullDisk::full = true; // the next save must grow the journal: it cannot
        } else {
            // BEGIN IMMEDIATE takes the write lock but lets others read, which the check on the
            // file below relies on while the lock is still held.
            lock = std::make_unique<OtherProcessLock>(db, "BEGIN IMMEDIATE;");
            ASSERT_TRUE(lock->held());
        }
        // These are 39 saves with no loop turn between them. The leading number tells them apart,
        // so finding 40 in the file later shows that the latest one won.
        for (int i = 2; i <= 40; ++i) // a run of saves, as a spin sequence makes them
            t.shell->args.saveData(std::to_string(i) + "#20000#0,0,0,-1#0#0#-1");
        t.env.loop.advance(3 * PropertiesHolder::kRetryDelayMs);
        EXPECT_TRUE(t.env.log.contains(c.reason));
        ASSERT_TRUE(PropertiesHolder::instance().lastFailure().has_value());
        EXPECT_EQ(PropertiesHolder::instance().lastFailure()->path, db.string());
        // Shows that the fault really held the save back; without this the check after clearing
        // could pass for a save that had never failed.
        EXPECT_NE(storedValue(db), std::optional<std::string>("40#20000#0,0,0,-1#0#0#-1"));

        // Clearing both is harmless: the flag is already false in the locked case, and lock is
        // null in the full one.
        FullDisk::full = false;
        if (lock) lock->release();
        t.env.loop.advance(2 * PropertiesHolder::kRetryDelayMs);
        EXPECT_EQ(storedValue(db), std::optional<std::string>("40#20000#0,0,0,-1#0#0#-1"))
            << "the latest record, once the fault has cleared";
        EXPECT_FALSE(PropertiesHolder::instance().lastFailure().has_value());
    }
}

// Unlike the record, these are separate keys that fail together, so a retry must bring back each
// of them and not just the one set last.
TEST(StorageFault, SavedValuesThatFailAreAllWrittenOnceTheFaultClears) {
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full disk" : "locked by another process");
        FullDisk disk;
        StartupTestEnv t;
        PropertiesHolder::instance().setBusyTimeoutMs(10);
        const fs::path db = fs::absolute(t.env.storage->path() / "properties.db");
        t.start();
        t.settle();
        ASSERT_TRUE(t.app->isStarted());
        // Saved before the fault so that the end of the test can show that failing and retrying
        // other keys left it alone.
        t.shell->args.saveData(kOldRecord);
        t.settle();

        std::unique_ptr<OtherProcessLock> lock;
        if (full) {
            FullDisk::full = true;
        } else {
            lock = std::make_unique<OtherProcessLock>(db, "BEGIN IMMEDIATE;");
            ASSERT_TRUE(lock->held());
        }
        SavedValues& saved = SavedValues::instance();
        // Two values of 3000 bytes make 6000, more than one page of SQLite's default 4096 bytes
        // can hold.
        saved.setValue("settings", std::string(3000, 's')); // a row that must grow the file
        saved.setValue("history", std::string(3000, 'h'));
        t.env.loop.advance(PropertiesHolder::kRetryDelayMs);
        // Capital letters mark the newer value. It is set after the first attempts have had time
        // to fail, so a retry that kept the old text would write the small letters and be caught
        // below.
        saved.setValue("settings", std::string(3000, 'S')); // changed again while failing
        t.env.loop.advance(2 * PropertiesHolder::kRetryDelayMs);
        ASSERT_TRUE(PropertiesHolder::instance().lastFailure().has_value());

        FullDisk::full = false;
        if (lock) lock->release();
        t.env.loop.advance(2 * PropertiesHolder::kRetryDelayMs);
        EXPECT_FALSE(PropertiesHolder::instance().lastFailure().has_value());
        // A new run is made before reading, so the two values must come from the file and not from
        // what SavedValues still held.
        t.app.reset();
        t.env.restartRun();
        EXPECT_EQ(t.storedValue("settings"), std::optional<std::string>(std::string(3000, 'S')));
        EXPECT_EQ(t.storedValue("history"), std::optional<std::string>(std::string(3000, 'h')));
        EXPECT_EQ(storedValue(db), std::optional<std::string>(kOldRecord)) << "the record is untouched";
    }
}

} // namespace
} // namespace tav::test
