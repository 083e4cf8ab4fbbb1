#pragma once
// A prepared statement of one SqliteDatabase, finalized with this object.
// Values go in through bound parameters only.

#include <optional>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace tav {

class SqliteDatabase;

class SqliteStatement {
public:
    enum class Step { Row, Done, Error };

    // Prepares sql; ok() tells whether that worked, error() why not.
    SqliteStatement(SqliteDatabase& db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    const std::string& error() const { return error_; }
    int errorCode() const { return errorCode_; }

    // Parameters are numbered from 1. The text is copied by SQLite.
    bool bindText(int index, std::string_view text);

    Step step();
    // Column of the current row, numbered from 0; absent for SQL NULL.
    std::optional<std::string> columnText(int index) const;
    long long columnInt(int index) const;

private:
    void takeError();

    SqliteDatabase& db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::string error_;
    int errorCode_ = 0;
};

} // namespace tav
