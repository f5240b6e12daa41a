#include "engine/store/SqliteFile.h"

#include <sqlite3.h>

#include <cassert>
#include <cstdint>
#include <system_error>

#include "engine/platform/Log.h"
#include "engine/store/DataDir.h"

namespace hound {

namespace fs = std::filesystem;

namespace {

// Another thread or instance may be in the middle of a commit; wait for it rather than fail.
constexpr int kBusyTimeoutMs = 2000;

// The low byte of an extended result code is its primary code: SQLITE_CORRUPT_INDEX is 779, and
// 779 & 0xff gives 11, SQLITE_CORRUPT.
bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Gives the first column of the first row, or 0 when there is no row or the query fails; only `rc`
// tells these apart, so check it before trusting a 0.
std::int64_t queryInt(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    SqliteFile::Statement statement(raw);
    if (rc != SQLITE_OK) return 0;
    rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) {
        rc = SQLITE_OK;
        return sqlite3_column_int64(raw, 0);
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    return 0;
}

// `notOurs` lets `open` move the file aside; `failed` leaves it in place, so a lock or a full disk
// does not cost the player a good file.
enum class Outcome { opened, notOurs, failed };

}  // namespace

// The v2 close waits for statements still alive, so one that outlives its `SqliteFile` can still
// be finalized.
void SqliteFile::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void SqliteFile::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

std::optional<SqliteFile> SqliteFile::connect(const fs::path& file, bool synchronousFull, std::string& error) {
    int code = SQLITE_OK;
    return connect(file, synchronousFull, error, code);
}

std::optional<SqliteFile> SqliteFile::connect(const fs::path& file, bool synchronousFull, std::string& error,
                                              int& code) {
    sqlite3* raw = nullptr;
    code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands back a handle even when opening fails, and it must be closed too, so it
    // is owned before the check. It is null only when memory ran out, hence the fallback to
    // `sqlite3_errstr`.
    Db db(raw);
    if (code != SQLITE_OK) {
        error = "cannot open " + file.string() + ": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code));
        return std::nullopt;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // The WAL mode is stored in the file, but `synchronous` belongs to the connection and has to
    // be set on each one.
    const char* pragmas = synchronousFull ? "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL"
                                          : "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL";
    code = sqlite3_exec(raw, pragmas, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        error = "cannot open " + file.string() + ": " + sqlite3_errmsg(raw);
        return std::nullopt;
    }
    return SqliteFile(std::move(db));
}

std::optional<SqliteFile> SqliteFile::open(const fs::path& file, const Schema& schema, bool synchronousFull, Log& log,
                                           std::string& error) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        error = "cannot create the directory " + file.parent_path().string() + ": " + ec.message();
        return std::nullopt;
    }
    // Tells a new file from ours and from anything else; only reads, so a file that is not
    // ours is left exactly as it was until it is moved aside.
    const auto attach = [&](std::optional<SqliteFile>& out, std::string& detail) {
        int code = SQLITE_OK;
        out = connect(file, synchronousFull, detail, code);
        if (!out) return isDamage(code) ? Outcome::notOurs : Outcome::failed;
        sqlite3* db = out->db();
        int rc = SQLITE_OK;
        const std::int64_t id = queryInt(db, "PRAGMA application_id", rc);
        // Each query runs only if the one before succeeded, so `rc` keeps the first failure.
        const std::int64_t version = rc == SQLITE_OK ? queryInt(db, "PRAGMA user_version", rc) : 0;
        const std::int64_t objects = rc == SQLITE_OK ? queryInt(db, "SELECT count(*) FROM sqlite_schema", rc) : 0;
        if (rc != SQLITE_OK) {
            detail = sqlite3_errstr(rc);
            out.reset();
            return isDamage(rc) ? Outcome::notOurs : Outcome::failed;
        }
        // SQLite reports 0 for both ids until they are set, so the object count is what tells a
        // new file from a foreign database: ids 0 and 0 with three tables is not blank and goes on
        // to the comparison below.
        if (id == 0 && version == 0 && objects == 0) {
            // Tables and ids commit together: a kill halfway leaves the file blank, and the next
            // opening creates it again.
            const std::string create = "BEGIN IMMEDIATE; " + std::string(schema.createSql) +
                                       "; PRAGMA application_id = " + std::to_string(schema.applicationId) +
                                       "; PRAGMA user_version = " + std::to_string(schema.version) + "; COMMIT";
            if (!out->exec(create, detail)) {
                out.reset();
                return Outcome::failed;
            }
            return Outcome::opened;
        }
        // Versions must match exactly, with no migration: a file of version 1 under a schema of
        // version 2 is set aside, just as a newer one would be.
        if (id != schema.applicationId || version != schema.version) {
            detail = "not ours, or of another version";
            // Closes the connection before the file is renamed.
            out.reset();
            return Outcome::notOurs;
        }
        return Outcome::opened;
    };

    std::optional<SqliteFile> opened;
    std::string detail;
    Outcome outcome = attach(opened, detail);
    if (outcome == Outcome::notOurs) {
        const std::optional<std::string> moved = moveDamagedAside(file, error);
        if (!moved) return std::nullopt;
        log.warning(file.filename().string() + " damaged (" + detail + "): " + *moved + "; starting afresh");
        // The path is free now, so this attempt starts a new file. A second `notOurs` is reported
        // as an error rather than moved again.
        outcome = attach(opened, detail);
    }
    if (outcome != Outcome::opened) {
        error = "cannot open " + file.string() + ": " + detail;
        return std::nullopt;
    }
    return opened;
}

SqliteFile::Statement SqliteFile::prepare(std::string_view sql) const {
    sqlite3_stmt* raw = nullptr;
    // The length is passed because a `string_view` need not end in a null.
    [[maybe_unused]] const int rc = sqlite3_prepare_v3(db_.get(), sql.data(), static_cast<int>(sql.size()),
                                                       SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    assert(rc == SQLITE_OK && "a statement of our own schema must prepare");
    return Statement(raw);
}

bool SqliteFile::exec(std::string_view sql, std::string& error) const {
    const std::string text(sql);
    if (sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    // Read before the rollback, which would replace the connection's message.
    error = sqlite3_errmsg(db_.get());
    // Autocommit is off while a transaction is open. Some errors end it by themselves, and then
    // there is nothing to roll back; otherwise this also undoes a transaction begun by an earlier
    // `exec`.
    if (!sqlite3_get_autocommit(db_.get())) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

std::string SqliteFile::lastError() const { return sqlite3_errmsg(db_.get()); }

}  // namespace hound
