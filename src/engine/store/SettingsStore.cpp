#include "engine/store/SettingsStore.h"

#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/platform/Log.h"
#include "engine/store/DataDir.h"

namespace hound {

namespace fs = std::filesystem;

// Why writes wait in memory until save: the game may write a key every frame, and a frame
// must not touch the disk. Saves are rare (a purchase, a level clear), so each one can afford
// a full sync (synchronous=FULL, a fraction of a millisecond per commit) that keeps it even
// through a power cut, not only through a crash of the game.

namespace {

// "HOUN": marks the file as ours, so that another program's database is never read as progress.
constexpr int kApplicationId = 0x484F554E;
// Raise when the table changes; a file of another version is set aside, not guessed at.
constexpr int kSchemaVersion = 1;
// Compared with the text SQLite keeps in sqlite_schema, so keep it on one logical line.
constexpr std::string_view kCreateTable =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, "
    "value INTEGER NOT NULL CHECK (value BETWEEN -2147483648 AND 2147483647)) STRICT, WITHOUT ROWID";

// Another game instance may be in the middle of a save; wait for it rather than fail.
constexpr int kBusyTimeoutMs = 2000;

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

enum class Outcome { opened, damaged, newer, failed };

// What a write that found no room says: the directory and what its disk lacks (bytes,
// file entries, or the user's quota), so that a player can make room there.
std::string noRoom(const fs::path& dir, int systemError) {
    if (systemError == EDQUOT) return "no room in " + dir.string() + ": the disk quota there is used up";
    struct statvfs disk {};
    if (::statvfs(dir.c_str(), &disk) != 0) return "no room in " + dir.string() + ": its disk is full";
    if (disk.f_favail == 0)
        return "no room in " + dir.string() + ": its disk has no free file entries (inodes) left";
    const unsigned long long bytes = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
    return "no room in " + dir.string() + ": its disk is full (" + std::to_string(bytes) + " bytes free)";
}

bool isFull(sqlite3* db, int rc) {
    const int error = sqlite3_system_errno(db);
    return (rc & 0xff) == SQLITE_FULL || error == ENOSPC || error == EDQUOT;
}

}  // namespace

// Opening is the edge where a file from outside is checked; everything after trusts it.
class SettingsStore::Opener {
public:
    // Connects `store` to the database at `path` (":memory:" for none) and loads it. On any
    // outcome but `opened` the connection is released again and `detail` says why: the
    // reason the file is not ours, or the error that stopped us.
    static Outcome attach(SettingsStore& store, const char* path, std::string& detail) {
        store.values_.clear();
        const Outcome outcome = connect(store, path, detail);
        if (outcome != Outcome::opened) release(store);
        return outcome;
    }

    // Drops the connection without the checkpoint SQLite makes on the last close, so a file
    // that is not ours is left exactly as it was, its -wal still beside it.
    static void release(SettingsStore& store) {
        if (store.db_) sqlite3_db_config(store.db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        for (Statement* s : {&store.begin_, &store.commit_, &store.rollback_, &store.upsert_,
                             &store.deleteOne_, &store.deleteAll_}) {
            s->reset();
        }
        store.db_.reset();
    }

private:
    // Damage of the file sets it aside; anything else (locked, read-only, no space) is the
    // machine's trouble, and the file must be left alone.
    static Outcome failure(const SettingsStore& store, sqlite3* db, int rc, std::string& detail) {
        if (isDamage(rc)) {
            detail = sqlite3_errstr(rc);
            return Outcome::damaged;
        }
        detail = isFull(db, rc) ? noRoom(store.file_.parent_path(), sqlite3_system_errno(db)) : sqlite3_errmsg(db);
        return Outcome::failed;
    }

    static Outcome connect(SettingsStore& store, const char* path, std::string& detail) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(path, &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        store.db_.reset(raw);
        if (rc != SQLITE_OK) {
            detail = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
            return Outcome::failed;
        }
        sqlite3* db = raw;
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        if (sqlite3_db_readonly(db, "main") == 1) {
            detail = "the file is read-only";
            return Outcome::failed;
        }

        // Everything up to the load only reads, so a file found not to be ours is left as it was.
        bool empty = false;
        Outcome outcome = inspect(store, db, empty, detail);
        if (outcome == Outcome::opened && !empty) outcome = load(store, db, detail);
        if (outcome == Outcome::opened) outcome = configure(store, db, detail);
        if (outcome == Outcome::opened && empty) outcome = createSchema(store, db, detail);
        if (outcome == Outcome::opened) outcome = prepareStatements(store, db, detail);
        return outcome;
    }

    // Tells our file from an empty one (new, or created but never written) and from anything
    // else: another program's database, another version of ours, or a damaged file.
    static Outcome inspect(const SettingsStore& store, sqlite3* db, bool& empty, std::string& detail) {
        std::int64_t applicationId = 0;
        std::int64_t version = 0;
        std::int64_t objects = 0;
        std::string tableSql;
        int rc = queryInt(db, "PRAGMA application_id", applicationId);
        if (rc == SQLITE_OK) rc = queryInt(db, "PRAGMA user_version", version);
        if (rc == SQLITE_OK) rc = queryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
        if (rc == SQLITE_OK) {
            rc = queryText(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'settings'",
                           tableSql);
        }
        if (rc != SQLITE_OK) return failure(store, db, rc, detail);

        empty = applicationId == 0 && version == 0 && objects == 0;
        if (empty) return Outcome::opened;
        if (applicationId != kApplicationId) {
            detail = "not a Hound settings file";
            return Outcome::damaged;
        }
        if (version > kSchemaVersion) {
            // A newer game wrote it: its progress is the player's, and an older game must
            // neither guess at it nor set it aside, or the progress is lost at the next upgrade.
            detail = "settings format " + std::to_string(version) + ", and this version of the game reads " +
                     std::to_string(kSchemaVersion);
            return Outcome::newer;
        }
        if (version != kSchemaVersion) {
            detail = "settings format " + std::to_string(version) + ", this game reads " +
                     std::to_string(kSchemaVersion);
            return Outcome::damaged;
        }
        if (objects != 1 || tableSql != kCreateTable) {
            detail = "the settings table is missing or not ours";
            return Outcome::damaged;
        }

        // A value beyond 32 bits breaks the table's CHECK, which the integrity check would
        // report as damage and so throw every key away; the load reads it as the nearest
        // 32-bit value instead, and the check looks at the file's structure alone.
        std::string check;
        rc = sqlite3_exec(db, "PRAGMA ignore_check_constraints = ON", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = queryText(db, "PRAGMA quick_check", check);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA ignore_check_constraints = OFF", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failure(store, db, rc, detail);
        if (check != "ok") {
            detail = "integrity check: " + check;
            return Outcome::damaged;
        }
        return Outcome::opened;
    }

    static Outcome configure(SettingsStore& store, sqlite3* db, std::string& detail) {
        std::string mode;
        int rc = queryText(db, "PRAGMA journal_mode = WAL", mode);
        if (rc != SQLITE_OK) return failure(store, db, rc, detail);
        // A file system without shared memory refuses WAL; the rollback journal that stays
        // is slower but just as safe, so the game goes on.
        if (!store.file_.empty() && mode != "wal") {
            store.warn("settings store " + store.file_.string() + " could not use WAL (journal mode is " +
                       mode + ")");
        }
        rc = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failure(store, db, rc, detail);
        return Outcome::opened;
    }

    static Outcome createSchema(const SettingsStore& store, sqlite3* db, std::string& detail) {
        const std::string sql = "BEGIN IMMEDIATE; " + std::string(kCreateTable) +
                                "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                                "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT";
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return Outcome::opened;
        const Outcome outcome = failure(store, db, rc, detail);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return outcome;
    }

    static Outcome prepareStatements(SettingsStore& store, sqlite3* db, std::string& detail) {
        const struct {
            Statement& statement;
            const char* sql;
        } statements[] = {
            {store.begin_, "BEGIN IMMEDIATE"},
            {store.commit_, "COMMIT"},
            {store.rollback_, "ROLLBACK"},
            {store.upsert_,
             "INSERT INTO settings (key, value) VALUES (?1, ?2) "
             "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
            {store.deleteOne_, "DELETE FROM settings WHERE key = ?1"},
            {store.deleteAll_, "DELETE FROM settings"},
        };
        for (const auto& [statement, sql] : statements) {
            const int rc = prepare(db, sql, statement, SQLITE_PREPARE_PERSISTENT);
            if (rc != SQLITE_OK) return failure(store, db, rc, detail);
        }
        return Outcome::opened;
    }

    static Outcome load(SettingsStore& store, sqlite3* db, std::string& detail) {
        Statement select;
        int rc = prepare(db, "SELECT key, value FROM settings", select);
        while (rc == SQLITE_OK && (rc = sqlite3_step(select.get())) == SQLITE_ROW) {
            const std::int64_t value = sqlite3_column_int64(select.get(), 1);
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
            const int size = sqlite3_column_bytes(select.get(), 0);
            std::string name(key, static_cast<std::size_t>(size));
            const int fitted = static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                                         std::numeric_limits<int>::max()));
            if (fitted != value) {
                store.alert("saved \"" + name + "\" is " + std::to_string(value) + ", beyond a 32-bit integer: read as " +
                           std::to_string(fitted));
            }
            store.values_.emplace(std::move(name), Value{fitted, false});
            rc = SQLITE_OK;
        }
        if (rc != SQLITE_DONE) return failure(store, db, rc, detail);
        return Outcome::opened;
    }

    // SQLITE_PREPARE_PERSISTENT for the statements held for the store's whole life.
    static int prepare(sqlite3* db, const char* sql, Statement& out, unsigned flags = 0) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(db, sql, -1, flags, &raw, nullptr);
        out.reset(raw);
        return rc;
    }

    // Runs a query of one row and one column; no row at all leaves `out` as it was.
    template <class Read>
    static int queryOne(sqlite3* db, const char* sql, Read read) {
        Statement statement;
        int rc = prepare(db, sql, statement);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_step(statement.get());
        if (rc == SQLITE_ROW) {
            read(statement.get());
            return SQLITE_OK;
        }
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    static int queryInt(sqlite3* db, const char* sql, std::int64_t& out) {
        return queryOne(db, sql, [&](sqlite3_stmt* s) { out = sqlite3_column_int64(s, 0); });
    }

    static int queryText(sqlite3* db, const char* sql, std::string& out) {
        return queryOne(db, sql, [&](sqlite3_stmt* s) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            out.assign(text ? text : "", sqlite3_column_bytes(s, 0));
        });
    }
};

Result<SettingsStore> SettingsStore::open(const fs::path& dir, Log& log) {
    const auto failure = [](std::string message) { return Status::failed(std::move(message)); };
    if (dir.empty()) {
        return failure("no data directory for the settings store: XDG_DATA_HOME and HOME are both unset");
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return failure("cannot create the data directory " + dir.string() + ": " + ec.message());
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        return failure("the data directory " + dir.string() + " is not writable: " + std::strerror(errno));
    }

    SettingsStore store;
    store.file_ = dir / fileName;
    store.log_ = &log;
    const std::string path = store.file_.string();
    std::string detail;
    Outcome outcome = Opener::attach(store, path.c_str(), detail);
    if (outcome == Outcome::damaged) {
        std::string error;
        const std::optional<std::string> moved = moveDamagedAside(store.file_, error);
        if (!moved) return failure("settings store damaged (" + detail + "), and " + error);
        log.alert("settings store damaged (" + detail + "): " + *moved + "; starting with fresh progress");
        // A file we have just created is never damaged; if it is, something else writes it.
        outcome = Opener::attach(store, path.c_str(), detail);
    }
    if (outcome == Outcome::newer) {
        return Status::invalid("the saved progress in " + path + " was written by a newer version of Hound (" +
                               detail + "); it is left as it is: play that version, or move the file away to start afresh");
    }
    if (outcome != Outcome::opened) return failure("cannot open the settings store " + path + ": " + detail);
    return store;
}

SettingsStore SettingsStore::openInMemory() {
    SettingsStore store;
    std::string detail;
    [[maybe_unused]] const Outcome outcome = Opener::attach(store, ":memory:", detail);
    assert(outcome == Outcome::opened && "a database in memory always opens");
    return store;
}

SettingsStore::SettingsStore(SettingsStore&&) noexcept = default;

SettingsStore& SettingsStore::operator=(SettingsStore&& other) noexcept {
    if (this == &other) return *this;
    if (std::string error = close(); !error.empty()) alert(error);
    db_ = std::move(other.db_);
    begin_ = std::move(other.begin_);
    commit_ = std::move(other.commit_);
    rollback_ = std::move(other.rollback_);
    upsert_ = std::move(other.upsert_);
    deleteOne_ = std::move(other.deleteOne_);
    deleteAll_ = std::move(other.deleteAll_);
    values_ = std::move(other.values_);
    ranges_ = std::move(other.ranges_);
    removed_ = std::move(other.removed_);
    wipe_ = other.wipe_;
    pending_ = other.pending_;
    file_ = std::move(other.file_);
    log_ = other.log_;
    other.pending_ = false;
    return *this;
}

SettingsStore::~SettingsStore() {
    // The app closes the store itself and reports a failure; here it is only alerted.
    if (std::string error = close(); !error.empty()) alert(error);
}

int SettingsStore::get(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second.value;
}

bool SettingsStore::has(std::string_view key) const { return values_.find(key) != values_.end(); }

void SettingsStore::set(std::string_view key, int value) {
    assert(db_ && "write to a settings store that was closed");
    value = inRange(key, value);
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), Value{value, true});
    } else {
        // The game rewrites unchanged keys; they must not cost a write on save.
        if (it->second.value == value) return;
        it->second = Value{value, true};
    }
    pending_ = true;
}

void SettingsStore::setRange(std::string_view key, int min, int max) {
    assert(min <= max);
    ranges_.insert_or_assign(std::string(key), Range{min, max});
    // Read as the nearest end, not rewritten: the file keeps its value until the game writes the key.
    if (const auto it = values_.find(key); it != values_.end()) it->second.value = inRange(key, it->second.value);
}

int SettingsStore::inRange(std::string_view key, int value) const {
    const auto it = ranges_.find(key);
    if (it == ranges_.end() || (value >= it->second.min && value <= it->second.max)) return value;
    const int nearest = std::clamp(value, it->second.min, it->second.max);
    alert("saved \"" + std::string(key) + "\" is " + std::to_string(value) + ", outside " +
         std::to_string(it->second.min) + " to " + std::to_string(it->second.max) + ": read as " +
         std::to_string(nearest));
    return nearest;
}

void SettingsStore::remove(std::string_view key) {
    assert(db_ && "write to a settings store that was closed");
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    if (!wipe_) removed_.emplace(key);
    pending_ = true;
}

void SettingsStore::clear() {
    assert(db_ && "write to a settings store that was closed");
    if (values_.empty()) return;
    values_.clear();
    removed_.clear();
    wipe_ = true;
    pending_ = true;
}

void SettingsStore::save() {
    if (!pending_ || !db_) return;
    std::string error;
    if (!writePending(error)) alert(notSaved(error));
}

std::string SettingsStore::notSaved(const std::string& error) const {
    return "the saved progress was not written to " + file_.string() + ": " + error;
}

// One transaction for all pending writes, so a save lands whole or not at all. On failure
// everything stays pending for the next save.
bool SettingsStore::writePending(std::string& error) {
    sqlite3* db = db_.get();
    const auto run = [&](sqlite3_stmt* statement) {
        const int rc = sqlite3_step(statement);
        if (rc != SQLITE_DONE && error.empty())
            error = isFull(db, rc) ? noRoom(file_.parent_path(), sqlite3_system_errno(db)) : sqlite3_errmsg(db);
        sqlite3_reset(statement);
        return rc == SQLITE_DONE;
    };
    const auto bindKey = [](sqlite3_stmt* statement, const std::string& key) {
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    };

    bool ok = run(begin_.get());
    if (ok && wipe_) ok = run(deleteAll_.get());
    for (auto it = removed_.begin(); ok && it != removed_.end(); ++it) {
        bindKey(deleteOne_.get(), *it);
        ok = run(deleteOne_.get());
    }
    for (auto it = values_.begin(); ok && it != values_.end(); ++it) {
        if (!it->second.dirty) continue;
        bindKey(upsert_.get(), it->first);
        sqlite3_bind_int(upsert_.get(), 2, it->second.value);
        ok = run(upsert_.get());
    }
    if (ok) ok = run(commit_.get());
    if (!ok) {
        if (!sqlite3_get_autocommit(db)) run(rollback_.get());
        return false;
    }

    for (auto& entry : values_) entry.second.dirty = false;
    removed_.clear();
    wipe_ = false;
    pending_ = false;
    return true;
}

std::string SettingsStore::close() {
    if (!db_) return {};
    std::string error;
    if (pending_ && !writePending(error)) error = notSaved(error);
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    upsert_.reset();
    deleteOne_.reset();
    deleteAll_.reset();
    db_.reset();
    return error;
}

std::vector<std::pair<std::string, int>> SettingsStore::entries() const {
    std::vector<std::pair<std::string, int>> out;
    out.reserve(values_.size());
    for (const auto& [key, entry] : values_) out.emplace_back(key, entry.value);
    return out;
}

std::vector<std::string> SettingsStore::unsavedKeys() const {
    std::vector<std::string> out(removed_.begin(), removed_.end());
    for (const auto& [key, entry] : values_)
        if (entry.dirty) out.push_back(key);
    std::ranges::sort(out);
    return out;
}

void SettingsStore::warn(std::string_view text) const {
    if (log_) log_->warning(text);
}

void SettingsStore::alert(std::string_view text) const {
    if (log_) log_->alert(text);
}

}  // namespace hound
