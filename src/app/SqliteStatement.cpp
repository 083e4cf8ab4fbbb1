/*
 * Carries one SQL statement from preparation through binding and stepping to reading columns. A
 * failed preparation leaves the handle null; later calls then report failure or give empty
 * results, and the first error stays stored.
 */
#include "app/SqliteStatement.h"

#include "app/SqliteDatabase.h"

#include <sqlite3.h>

namespace tav {

SqliteStatement::SqliteStatement(SqliteDatabase& db, std::string_view sql) : db_(db) {
    if (!db.isOpen()) {
        error_ = "database is not open";
        errorCode_ = SQLITE_MISUSE;
        return;
    }
    if (sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
        SQLITE_OK) {
        // Copied at once, because the next call on the connection can replace its error.
        takeError();
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

void SqliteStatement::takeError() {
    error_ = db_.lastError();
    errorCode_ = db_.lastErrorCode();
}

bool SqliteStatement::bindText(int index, std::string_view text) {
    if (!stmt_) return false;
    // The explicit length keeps text with embedded zero bytes whole.
    if (sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
        SQLITE_OK) {
        takeError();
        return false;
    }
    return true;
}

SqliteStatement::Step SqliteStatement::step() {
    if (!stmt_) return Step::Error;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return Step::Row;
    if (rc == SQLITE_DONE) return Step::Done;
    // A lock that outlasts the busy timeout ends here too, as SQLITE_BUSY.
    takeError();
    return Step::Error;
}

std::optional<std::string> SqliteStatement::columnText(int index) const {
    if (!stmt_ || sqlite3_column_type(stmt_, index) == SQLITE_NULL) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    // Asked after the text call, so it counts UTF-8 bytes even for a converted number: 42 gives 2.
    const int size = sqlite3_column_bytes(stmt_, index);
    return std::string(text ? text : "", static_cast<std::size_t>(size));
}

long long SqliteStatement::columnInt(int index) const {
    return stmt_ ? sqlite3_column_int64(stmt_, index) : 0;
}

} // namespace tav
