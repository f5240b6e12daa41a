#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Status.h"
#include "engine/store/SqliteFile.h"

struct sqlite3;
struct sqlite3_stmt;

namespace hound {

class Log;

// The game's persistent map from string keys to 32-bit signed integers ("Coins",
// "currentLevel", ...). A key that was never written reads 0. A write is visible to the
// next read at once; it becomes durable on `save()` or when the store is closed, and after
// `save()` returns neither a crash nor a kill of the process loses it.
//
// Kept in one SQLite file (WAL mode) in the data directory. Not thread-safe: the game
// reads and writes it from the frame only.
class SettingsStore {
public:
    // The store's file inside the data directory.
    static constexpr std::string_view fileName = "settings.sqlite";

    // Opens, or creates, the store in `dir`, creating the directory if it is missing. A file
    // that is damaged or not ours is renamed aside (see damagedFileName), one warning naming
    // both files goes to `log`, and a fresh store is started. A file of ours in a newer
    // format is never touched: opening fails with StatusCode::Invalid, and only then. Fails
    // too, with StatusCode::Failed and a message naming the path, when the directory or the
    // file cannot be created or written; a full disk is named as such, with the directory
    // and what it lacks.
    // `log` must outlive the store: warnings about saved values and failed saves go there,
    // as alerts that reach stderr whether the log is on or not.
    static Result<SettingsStore> open(const std::filesystem::path& dir, Log& log);

    // A store that lives in memory only, for tests of the game that need no file.
    static SettingsStore openInMemory();

    SettingsStore(SettingsStore&&) noexcept;
    SettingsStore& operator=(SettingsStore&&) noexcept;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    // Closes, which saves.
    ~SettingsStore();

    int get(std::string_view key) const;
    bool has(std::string_view key) const;
    // Cheap enough to call every frame: it touches memory only, never the disk.
    void set(std::string_view key, int value);

    // The values `key` may hold, both ends included. A value beyond them, found in the file
    // or written later, is kept as the nearest end, with a warning naming the key, the value
    // and what it is read as. An absent key still reads 0.
    void setRange(std::string_view key, int min, int max);
    void remove(std::string_view key);
    // Removes every key.
    void clear();

    // Makes every write so far durable. A failure (disk full, file taken away) is alerted and
    // the writes stay pending, so the next save tries them again.
    void save();
    // Saves and releases the file. Reads still answer afterwards; writes are not allowed.
    // Empty when everything written is saved, else what was lost and why.
    [[nodiscard]] std::string close();

    // Every key and its value, sorted by key (byte order), for the state dump.
    std::vector<std::pair<std::string, int>> entries() const;
    // The keys written or removed since the last save that succeeded, sorted by key:
    // what a kill of the process now would lose (the keys that `clear()` removed
    // are not named).
    std::vector<std::string> unsavedKeys() const;

private:
    using Db = SqliteFile::Db;
    using Statement = SqliteFile::Statement;

    struct Value {
        int value;
        bool dirty;  // written since the last save
    };

    class Opener;

    struct Range {
        int min;
        int max;
    };

    SettingsStore() = default;
    bool writePending(std::string& error);
    // What a failed save says: the file, and why (a full disk: the directory and what it lacks).
    std::string notSaved(const std::string& error) const;
    void warn(std::string_view text) const;
    // A warning that reaches stderr even with the log off: what the player must know.
    void alert(std::string_view text) const;
    // `value` within the key's range, alerting when it was not.
    int inRange(std::string_view key, int value) const;

    // Declared before the statements so that they are finalized before the database closes.
    Db db_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
    Statement upsert_;
    Statement deleteOne_;
    Statement deleteAll_;

    // The store's contents as the game sees them; the file catches up on save.
    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, Range, std::less<>> ranges_;
    std::set<std::string, std::less<>> removed_;  // keys to delete from the file on save
    bool wipe_ = false;                           // clear() since the last save
    bool pending_ = false;                        // anything at all to write on save

    std::filesystem::path file_;  // empty for a store in memory
    Log* log_ = nullptr;          // null for a store in memory
};

}  // namespace hound
