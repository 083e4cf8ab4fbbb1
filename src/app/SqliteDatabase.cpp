/*
 * Manages one SQLite handle with a single owner: opening replaces whatever was held, moving hands
 * the handle over, and destruction closes it. A null handle means closed; the methods here that
 * use it check for that first.
 */
#include "app/SqliteDatabase.h"

#include <sqlite3.h>

#include <utility>

namespace tav {

SqliteDatabase::~SqliteDatabase() {
    close();
}

// The source is left null, so its destructor closes nothing and the handle is closed once.
SqliteDatabase::SqliteDatabase(SqliteDatabase&& o) noexcept : db_(std::exchange(o.db_, nullptr)) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& o) noexcept {
    if (this != &o) {
        close();
        db_ = std::exchange(o.db_, nullptr);
    }
    return *this;
}

bool SqliteDatabase::open(const std::string& path, std::string& error) {
    close();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, so the message is copied
        // from it before it is closed.
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    db_ = db;
    return true;
}

void SqliteDatabase::close() {
    if (db_) {
        // Statements are RAII objects that never outlive a use, so plain close succeeds.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool SqliteDatabase::exec(const char* sql, std::string& error) {
    if (!db_) {
        error = "database is not open";
        return false;
    }
    char* msg = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        error = msg ? msg : sqlite3_errstr(rc);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

void SqliteDatabase::setBusyTimeout(int ms) {
    if (db_) sqlite3_busy_timeout(db_, ms);
}

std::string SqliteDatabase::lastError() const {
    return db_ ? sqlite3_errmsg(db_) : "database is not open";
}

int SqliteDatabase::lastErrorCode() const {
    return db_ ? sqlite3_extended_errcode(db_) : SQLITE_MISUSE;
}

bool SqliteDatabase::isConnectionFault(int code) {
    // Extended codes keep the primary code in the low byte: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff gives 10, SQLITE_IOERR. SQLITE_BUSY is not a connection fault.
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        return true;
    default:
        return false;
    }
}

} // namespace tav
