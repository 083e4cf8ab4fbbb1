#pragma once
// A value of the store's properties table read straight from its file through a read-only
// connection of the test's own: what the game left on the disk, not what it holds in memory.

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>

namespace tav::test {

// The value of the row name, or nothing when the file, the table or the row is missing. A
// busy timeout waits that long for a writer of another process to finish.
inline std::optional<std::string> storedValue(const std::filesystem::path& db,
                                              const char* name = "terminal_data", int busyTimeoutMs = 0) {
    sqlite3* c = nullptr;
    std::optional<std::string> v;
    if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        if (busyTimeoutMs > 0) sqlite3_busy_timeout(c, busyTimeoutMs);
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(c, "SELECT value FROM properties WHERE name=?1", -1, &s, nullptr) ==
                SQLITE_OK &&
            sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            v = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(c);
    return v;
}

} // namespace tav::test
