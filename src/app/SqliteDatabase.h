#pragma once
// One SQLite connection, owned by this object and closed with it. Keeps <sqlite3.h>
// out of every header: the handle type is only forward-declared.

#include <string>

struct sqlite3;

namespace tav {

class SqliteDatabase {
public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    SqliteDatabase(SqliteDatabase&& o) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&& o) noexcept;

    // Opens (creating when absent) the file at path for reading and writing.
    // On failure the connection stays closed and error tells why.
    bool open(const std::string& path, std::string& error);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // Runs SQL without parameters (schema and pragmas). Rows are discarded.
    bool exec(const char* sql, std::string& error);
    // Milliseconds a statement waits for a lock held by another connection.
    void setBusyTimeout(int ms);

    // The last error of this connection: text and extended result code.
    std::string lastError() const;
    int lastErrorCode() const;

    sqlite3* handle() const { return db_; }

    // True for result codes after which the connection cannot be trusted any
    // more (the file is not a database, is corrupt, or cannot be read or written).
    static bool isConnectionFault(int code);

private:
    sqlite3* db_ = nullptr;
};

} // namespace tav
