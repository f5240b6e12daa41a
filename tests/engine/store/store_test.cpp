/*
 * Checks that the settings store keeps integers by key across closing, reopening and a kill, and
 * that it tells damaged files from locked, newer or unopenable ones. Tests that touch the disk
 * work in a directory of their own: they prepare a file through the store, a raw SQLite connection
 * or plain bytes, open the store on it, then judge the result, the log lines and the files left
 * behind. Where a test reopens a store, the first one goes out of scope beforehand, because its
 * destruction writes what is still pending. The last tests cover the data directory, and restore
 * the environment variables they change.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <regex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/store/DataDir.h"
#include "engine/store/SettingsStore.h"

namespace hound {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Entries = std::vector<std::pair<std::string, int>>;

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir() {
        // The counter separates directories made by one process, the process id and random number
        // those of different runs, so parallel test processes do not share files.
        static int made = 0;
        std::random_device random;
        path_ = fs::temp_directory_path() / ("hound-store-test-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(++made) + "-" + std::to_string(random()));
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The overload taking an error code keeps a failed removal from throwing out of a
        // destructor, which would end the test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // A copy would name the same directory, and the first of the two to be destroyed would delete
    // it under the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    fs::path file() const { return path_ / SettingsStore::fileName; }

private:
    fs::path path_;
};

// Sets or unsets an environment variable for one scope.
class EnvVar {
public:
    // The old value is copied into a string before the variable changes, because the pointer from
    // getenv may become invalid once setenv or unsetenv runs. Passing nullopt unsets the variable,
    // while an empty string sets it to empty; the data directory tests need both.
    EnvVar(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // An old value that was empty is set back to empty, and one that was absent is unset again, so
    // later tests see the environment as it was.
    ~EnvVar() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    // Kept as a bare pointer, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// A plain connection to a database file, for making files the store must cope with and for
// looking at what it wrote.
class RawDb {
public:
    // sqlite3_open creates a missing file, which is how tests build a database from nothing. A
    // temporary RawDb closes at the end of its statement, so the file can be read or opened by the
    // store on the next line.
    explicit RawDb(const fs::path& file) {
        const int rc = sqlite3_open(file.c_str(), &db_);
        if (rc != SQLITE_OK) throw std::runtime_error("cannot open " + file.string());
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Runs several statements separated by semicolons in one call, stopping at the first that
    // fails. The exception carries the SQL text, so a broken test setup shows which step went
    // wrong.
    void exec(const std::string& sql) {
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
    }
    // Gives the first column of the first row as text, so a stored 5 comes back as "5". A NULL and
    // a query without rows both give an empty string.
    std::string text(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
        }
        std::string out;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            // The text belongs to the statement and is gone after sqlite3_finalize, so it is
            // copied into the string first.
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            out = value ? value : "";
        }
        sqlite3_finalize(statement);
        return out;
    }
    // Leave the -wal as it is on close, as a process that was killed would.
    void keepJournalOnClose() { sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

// For tests where opening must succeed: a failure becomes an exception, which GoogleTest reports
// as a failed test. The store goes on writing warnings to the log after opening, so callers
// declare the log before the store and it is destroyed after it.
SettingsStore openOrThrow(const fs::path& dir, Log& log) {
    Result<SettingsStore> result = SettingsStore::open(dir, log);
    if (!result) throw std::runtime_error("open failed: " + result.message());
    return std::move(*result);
}

// A missing file reads as an empty string, so a test comparing bytes should first know that the
// original was not empty.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes are in the file before the next step opens it.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The whole file name must match, so "settings.sqlite.damaged-20261223-121500" and the same name
// with "-2" count, but one ending in "-wal" does not. A database set aside together with its
// journal is therefore one result. The order of the results is unspecified.
std::vector<fs::path> setAsideFiles(const fs::path& dir) {
    static const std::regex name(R"(settings\.sqlite\.damaged-\d{8}-\d{6}(-\d+)?)");
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
    }
    return found;
}

// Picks out the lines that report a damaged store, so tests can show that none was reported while
// leaving room for other warnings.
std::vector<std::string> damageLines(const Log& log) {
    std::vector<std::string> found;
    for (const std::string& line : log.lines()) {
        if (line.find("settings store damaged") != std::string::npos) found.push_back(line);
    }
    return found;
}

// A store file of ours holding a little progress, closed cleanly.
void writeProgress(const fs::path& dir) {
    Log log;
    SettingsStore store = openOrThrow(dir, log);
    // No save is called: the values reach the file when the store is destroyed at the end of this
    // function, before the caller reads or alters the file.
    store.set("Coins", 1500);
    store.set("levelIndex", 4);
    store.set("Dogs1", 1);
}

// ---------------------------------------------------------------------------------------------
// Reading and writing

TEST(SettingsStoreValues, an_absent_key_reads_zero_and_is_not_present) {
    SettingsStore store = SettingsStore::openInMemory();
    EXPECT_EQ(store.get("Coins"), 0);
    EXPECT_FALSE(store.has("Coins"));
    EXPECT_TRUE(store.entries().empty());
}

TEST(SettingsStoreValues, a_write_is_visible_to_the_next_read_at_once) {
    SettingsStore store = SettingsStore::openInMemory();
    store.set("Coins", 50);
    EXPECT_EQ(store.get("Coins"), 50);
    // Zero is also what an absent key reads as, so has() is what tells a stored 0 from no value;
    // writing 0 must not act as a removal.
    store.set("Coins", 0);
    EXPECT_EQ(store.get("Coins"), 0);
    EXPECT_TRUE(store.has("Coins")) << "a written 0 is a present key";
    store.set("Coins", 120);
    EXPECT_EQ(store.get("Coins"), 120);
    // "Coins" holds 120 at this point, so a lookup that ignored case would give 120 here instead
    // of 0.
    EXPECT_EQ(store.get("coins"), 0) << "keys are case-sensitive";
}

TEST(SettingsStoreValues, entries_are_sorted_by_key) {
    SettingsStore store = SettingsStore::openInMemory();
    store.set("levelIndex", 3);
    store.set("Coins", 10);
    store.set("currentLevel", 2);
    store.set("Dogs1", 1);
    // The order is by character code, not alphabetical: capitals come before small letters, so
    // "Dogs1" stands ahead of "currentLevel".
    EXPECT_EQ(store.entries(), (Entries{{"Coins", 10}, {"Dogs1", 1}, {"currentLevel", 2}, {"levelIndex", 3}}));
}

TEST(SettingsStoreValues, removals_and_clears_mixed_with_writes_persist_as_seen) {
    // The steps leave some changes unsaved on purpose. The expected entries are checked once on
    // the live store and once after reopening, so what is in memory and what destruction writes
    // must agree.
    struct Case {
        const char* name;
        std::function<void(SettingsStore&)> steps;
        Entries expected;
    };
    const Case cases[] = {
        {"remove a saved key",
         [](SettingsStore& s) { s.set("a", 1); s.set("b", 2); s.save(); s.remove("a"); },
         {{"b", 2}}},
        {"write a key again after removing it",
         [](SettingsStore& s) { s.set("a", 1); s.save(); s.remove("a"); s.set("a", 3); },
         {{"a", 3}}},
        {"remove a key never saved",
         [](SettingsStore& s) { s.set("a", 1); s.save(); s.set("b", 2); s.remove("b"); },
         {{"a", 1}}},
        {"clear then write",
         [](SettingsStore& s) { s.set("a", 1); s.set("b", 2); s.save(); s.clear(); s.set("c", 4); },
         {{"c", 4}}},
        {"clear after unsaved writes",
         [](SettingsStore& s) { s.set("a", 1); s.save(); s.set("b", 2); s.clear(); },
         {}},
        {"clear, write, remove, write",
         [](SettingsStore& s) {
             s.set("a", 1); s.set("b", 2); s.save();
             // The saved rows are a=1 and b=2. After the clear, a is written and removed again and
             // b becomes 5, so the file must lose its old a although that key was touched after
             // the clear, and must end with b=5 alone.
             s.clear(); s.set("a", 3); s.remove("a"); s.set("b", 5);
         },
         {{"b", 5}}},
        {"change a saved key and change it back",
         [](SettingsStore& s) { s.set("a", 5); s.save(); s.set("a", 6); s.set("a", 5); },
         {{"a", 5}}},
        {"a second save with nothing new",
         [](SettingsStore& s) { s.set("a", 5); s.save(); s.save(); s.set("b", 1); s.save(); },
         {{"a", 5}, {"b", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Log log;
        {
            // The braces end the store's life here, which writes the pending changes and closes
            // the file before it is opened again.
            SettingsStore store = openOrThrow(dir.path(), log);
            c.steps(store);
            EXPECT_EQ(store.entries(), c.expected) << "as the game sees it";
        }
        SettingsStore reopened = openOrThrow(dir.path(), log);
        EXPECT_EQ(reopened.entries(), c.expected) << "after closing and reopening";
        // The same log served both openings, so an empty one shows that neither found anything to
        // warn about.
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST(SettingsStoreValues, a_value_beyond_its_keys_range_is_read_as_the_nearest_end_with_a_warning) {
    TempDir dir;
    {
        Log log;
        SettingsStore store = openOrThrow(dir.path(), log);
        // No range is set on this first store, so 99 and -40 reach the file as they are and give
        // the second store something to correct.
        store.set("levelIndex", 99);
        store.set("Coins", -40);
    }
    Log log;
    SettingsStore store = openOrThrow(dir.path(), log);
    store.setRange("levelIndex", 1, 15);
    store.setRange("Coins", 0, 1000);
    // A range may be set for a key that does not exist yet. It adds no key, but it applies to a
    // later write: 7 is then read as 1.
    store.setRange("Dogs2", 0, 1);
    EXPECT_EQ(store.get("levelIndex"), 15) << "from the file";
    EXPECT_EQ(store.get("Coins"), 0);
    EXPECT_FALSE(store.has("Dogs2")) << "an absent key stays absent";
    EXPECT_EQ(store.get("Dogs2"), 0);
    store.set("Dogs2", 7);
    EXPECT_EQ(store.get("Dogs2"), 1) << "written later";
    store.set("Coins", 1000);
    EXPECT_EQ(store.get("Coins"), 1000) << "the ends themselves are in range";
    // The exact list also shows what stays silent: reading the absent "Dogs2" and storing 1000,
    // the upper end of its range, add no line.
    EXPECT_THAT(log.lines(), ::testing::ElementsAre("warning: saved \"levelIndex\" is 99, outside 1 to 15: read as 15",
                                                    "warning: saved \"Coins\" is -40, outside 0 to 1000: read as 0",
                                                    "warning: saved \"Dogs2\" is 7, outside 0 to 1: read as 1"));
}

// The list depends on the difference from what was saved, not on the calls made: with Coins saved
// as 5, writing 5 again leaves nothing unsaved. A removed key is listed as well, because its row
// still has to leave the file.
TEST(SettingsStoreValues, the_unsaved_keys_are_those_written_or_removed_since_the_last_save) {
    struct Case {
        const char* name;
        std::function<void(SettingsStore&)> steps;
        std::vector<std::string> unsaved;
    };
    const Case cases[] = {
        {"nothing written", [](SettingsStore&) {}, {}},
        {"writes not saved, listed by key", [](SettingsStore& s) { s.set("levelIndex", 1); s.set("Coins", 5); },
         {"Coins", "levelIndex"}},
        {"all saved", [](SettingsStore& s) { s.set("Coins", 5); s.set("Dogs2", 1); s.save(); }, {}},
        {"a write after a save", [](SettingsStore& s) { s.set("Coins", 5); s.save(); s.set("currentLevel", 3); },
         {"currentLevel"}},
        {"a saved key written with its own value", [](SettingsStore& s) { s.set("Coins", 5); s.save(); s.set("Coins", 5); },
         {}},
        {"a saved key removed", [](SettingsStore& s) { s.set("Coins", 5); s.save(); s.remove("Coins"); }, {"Coins"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Log log;
        SettingsStore store = openOrThrow(dir.path(), log);
        c.steps(store);
        EXPECT_EQ(store.unsavedKeys(), c.unsaved);
    }
}

// ---------------------------------------------------------------------------------------------
// The file

TEST(SettingsStoreFile, writes_survive_closing_and_reopening) {
    struct Case {
        const char* name;
        std::function<void(SettingsStore&)> finish;
    };
    // Just the first case calls save, so the other two show that destruction and close() each
    // write pending changes themselves. close() returns an empty string on success, and the
    // destructor must cope with a store that is already closed.
    const Case cases[] = {
        {"saved, then destroyed", [](SettingsStore& s) { s.save(); }},
        {"not saved, destroyed", [](SettingsStore&) {}},
        {"not saved, closed", [](SettingsStore& s) { EXPECT_EQ(s.close(), ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const fs::path dir = temp.path() / "share" / "hound";  // missing: open creates it
        Log log;
        {
            SettingsStore store = openOrThrow(dir, log);
            store.set("Coins", 1500);
            store.set("levelIndex", 4);
            c.finish(store);
            EXPECT_EQ(store.get("Coins"), 1500) << "reads still answer after the store is closed";
        }
        EXPECT_TRUE(fs::is_regular_file(dir / "settings.sqlite"));
        SettingsStore reopened = openOrThrow(dir, log);
        EXPECT_EQ(reopened.entries(), (Entries{{"Coins", 1500}, {"levelIndex", 4}}));
    }
}

TEST(SettingsStoreFile, negative_and_extreme_values_round_trip) {
    // The ends of int show that neither sign nor width is lost on the way through the file. 65536
    // would come back as 0 if cut to 16 bits.
    const Entries values = {
        {"min", std::numeric_limits<int>::min()},
        {"min+1", std::numeric_limits<int>::min() + 1},
        {"negative", -2000},
        {"minus one", -1},
        {"zero", 0},
        {"one", 1},
        {"above 16 bits", 65536},
        {"max-1", std::numeric_limits<int>::max() - 1},
        {"max", std::numeric_limits<int>::max()},
    };
    TempDir dir;
    Log log;
    {
        SettingsStore store = openOrThrow(dir.path(), log);
        for (const auto& [key, value] : values) store.set(key, value);
        store.save();
    }
    SettingsStore reopened = openOrThrow(dir.path(), log);
    // Looked up key by key, because entries() sorts by key and would not match the order of this
    // list.
    for (const auto& [key, value] : values) EXPECT_EQ(reopened.get(key), value) << key;
}

TEST(SettingsStoreFile, the_database_is_in_wal_mode) {
    TempDir dir;
    Log log;
    SettingsStore store = openOrThrow(dir.path(), log);
    store.set("Coins", 5);
    store.save();
    // This second connection reads while the store is still open, so it sees what save() committed
    // and not something written at closing.
    RawDb raw(dir.file());
    EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.text("SELECT value FROM settings WHERE key = 'Coins'"), "5") << "save wrote the file";
}

// The write has to survive through save() alone, since SIGKILL ends the process before the store's
// destructor can run.
TEST(SettingsStoreFileDeathTest, a_saved_write_survives_the_process_being_killed) {
    TempDir dir;
    // The block runs in a child process. If opening fails there, _Exit(2) ends it with a code,
    // which does not match the expected signal, so the test fails. Both ways out skip destructors,
    // so the child does not delete the directory that the parent goes on to inspect.
    EXPECT_EXIT(
        {
            Log log;
            Result<SettingsStore> result = SettingsStore::open(dir.path(), log);
            if (!result) std::_Exit(2);
            result->set("Coins", 777);
            result->set("Dogs2", 1);
            result->save();
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // The kill left the commit in the journal only: reopening has to recover it from there.
    EXPECT_TRUE(fs::exists(dir.path() / "settings.sqlite-wal"));
    Log log;
    SettingsStore reopened = openOrThrow(dir.path(), log);
    EXPECT_EQ(reopened.get("Coins"), 777);
    EXPECT_EQ(reopened.get("Dogs2"), 1);
    EXPECT_TRUE(damageLines(log).empty());
}

TEST(SettingsStoreFile, an_empty_file_left_by_an_interrupted_first_start_is_used_as_is) {
    TempDir dir;
    // SQLite takes a file of zero bytes as a new, empty database, so the store has to start in it
    // without calling it damaged.
    writeBytes(dir.file(), "");
    Log log;
    SettingsStore store = openOrThrow(dir.path(), log);
    EXPECT_TRUE(store.entries().empty());
    EXPECT_TRUE(setAsideFiles(dir.path()).empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST(SettingsStoreFile, a_directory_that_cannot_be_created_is_an_error_naming_it) {
    TempDir temp;
    // A regular file in the middle of the path makes creating the directory fail whatever rights
    // the user has, which a test based on permissions could not promise.
    writeBytes(temp.path() / "blocker", "a file where a directory should be");
    const fs::path dir = temp.path() / "blocker" / "hound";
    Log log;
    Result<SettingsStore> result = SettingsStore::open(dir, log);
    EXPECT_FALSE(result);
    EXPECT_THAT(result.message(), HasSubstr(dir.string()));
    // The failure is reported through the result alone, leaving it to the caller to show it.
    EXPECT_TRUE(log.lines().empty());
}

// Failing to open a file says nothing about its contents, so this must end in an error and not in
// the set-aside path that damaged files take.
TEST(SettingsStoreFile, a_store_file_that_cannot_be_opened_is_an_error_and_is_not_moved) {
    TempDir dir;
    fs::create_directory(dir.file());  // a directory in the file's place
    Log log;
    Result<SettingsStore> result = SettingsStore::open(dir.path(), log);
    EXPECT_FALSE(result);
    EXPECT_THAT(result.message(), HasSubstr(dir.file().string()));
    EXPECT_TRUE(fs::is_directory(dir.file()));
    EXPECT_TRUE(setAsideFiles(dir.path()).empty());
    EXPECT_TRUE(damageLines(log).empty());
}

TEST(SettingsStoreFile, a_store_locked_by_another_instance_is_an_error_and_is_not_moved) {
    TempDir dir;
    writeProgress(dir.path());
    const std::string original = readBytes(dir.file());
    RawDb other(dir.file());
    other.exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT");  // holds the lock until closed

    Log log;
    Result<SettingsStore> result = SettingsStore::open(dir.path(), log);
    EXPECT_FALSE(result);
    EXPECT_THAT(result.message(), HasSubstr(dir.file().string()));
    EXPECT_THAT(result.message(), HasSubstr("locked"));
    // A locked file may hold good progress in use elsewhere, so neither its bytes nor its name may
    // change.
    EXPECT_EQ(readBytes(dir.file()), original);
    EXPECT_TRUE(setAsideFiles(dir.path()).empty());
    EXPECT_TRUE(damageLines(log).empty());
}

// ---------------------------------------------------------------------------------------------
// Damaged and foreign files

TEST(SettingsStoreDamagedFile, is_set_aside_with_its_bytes_and_a_fresh_store_starts) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> make;
        const char* reason;  // part of the log line
    };
    // Returns a function that writes a good store file and then cuts it to the given size. The
    // inner lambda copies the size because the outer parameter is gone by the time a case runs.
    // The check that the file is longer matters since resize_file would otherwise extend it; when
    // it fails, it leaves just this lambda.
    const auto truncated = [](std::uintmax_t size) {
        return [size](const fs::path& dir) {
            writeProgress(dir);
            const fs::path file = dir / "settings.sqlite";
            ASSERT_GT(fs::file_size(file), size);
            fs::resize_file(file, size);
        };
    };
    // Each kind of damage comes to light at a different check, which the reason pins down. Of the
    // cuts, 10 bytes no longer pass as a database, 60 and 4096 are reported as malformed, and 5000
    // is found by the integrity check.
    const Case cases[] = {
        {"garbage bytes",
         [](const fs::path& dir) {
             // The line is 46 bytes long, so the loop stops after 109 copies, at 5014 bytes. The
             // file is thus too long to pass for an empty or cut-off one, and is judged by its
             // content.
             std::string bytes;
             while (bytes.size() < 5000) bytes += "Coins=1500 levelIndex=4 not a database at all\n";
             writeBytes(dir / "settings.sqlite", bytes);
         },
         "file is not a database"},
        {"an empty database of another program, with another table",
         [](const fs::path& dir) { RawDb(dir / "settings.sqlite").exec("CREATE TABLE highscores (name TEXT, points INTEGER)"); },
         "not a Hound settings file"},
        {"our file in a format version older than any this game wrote",
         [](const fs::path& dir) {
             writeProgress(dir);
             // Format 0 is treated as damage, while format 2 is refused as newer in a later test,
             // which leaves 1 as the format the store accepts.
             RawDb(dir / "settings.sqlite").exec("PRAGMA user_version = 0");
         },
         "settings format 0"},
        {"our file with its table gone",
         [](const fs::path& dir) {
             writeProgress(dir);
             // Dropping the table leaves the file's other marks alone, so the check of the table
             // itself has to notice.
             RawDb(dir / "settings.sqlite").exec("DROP TABLE settings");
         },
         "settings table is missing"},
        {"our file with a table of another shape",
         [](const fs::path& dir) {
             // The new table has the right name and both expected columns, so looking for the name
             // is not enough. Its extra NOT NULL column would reject an insert that gives just a
             // key and a value.
             writeProgress(dir);
             RawDb(dir / "settings.sqlite")
                 .exec("DROP TABLE settings; CREATE TABLE settings (key TEXT, value INTEGER, note TEXT NOT NULL)");
         },
         "settings table is missing or not ours"},
        {"truncated inside the header", truncated(10), "file is not a database"},
        {"truncated just after the header", truncated(60), "database disk image is malformed"},
        {"truncated to its first page", truncated(4096), "database disk image is malformed"},
        {"truncated inside its last page", truncated(5000), "integrity check"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir.path());
        // Taken after the damage is done and before the store opens, so it is what the set-aside
        // file must equal. The check below keeps a missing file, which also reads as empty, from
        // passing.
        const std::string original = readBytes(dir.file());
        ASSERT_FALSE(original.empty());

        Log log;
        {
            Result<SettingsStore> result = SettingsStore::open(dir.path(), log);
            ASSERT_TRUE(result) << result.message();
            // Refers into the result, so both end with the braces and the store is closed before
            // it is opened again further down.
            SettingsStore& store = *result;
            EXPECT_TRUE(store.entries().empty()) << "fresh progress";
            store.set("Coins", 5);
            store.save();
        }

        const std::vector<fs::path> aside = setAsideFiles(dir.path());
        // Has to stop the test on failure, because the lines below use the first element.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readBytes(aside[0]), original) << "the old bytes are kept under the new name";
        const std::vector<std::string> lines = damageLines(log);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_THAT(lines[0], HasSubstr(c.reason));
        EXPECT_THAT(lines[0], HasSubstr("moved " + dir.file().string() + " to " + aside[0].string()));
        EXPECT_THAT(lines[0], HasSubstr("starting with fresh progress"));

        // A separate log, so the damage line from the first opening does not count against the
        // second. The fresh file must be accepted as it is, leaving one set-aside file and not
        // two.
        Log again;
        SettingsStore reopened = openOrThrow(dir.path(), again);
        EXPECT_EQ(reopened.entries(), (Entries{{"Coins", 5}})) << "the fresh store keeps what it is given";
        EXPECT_TRUE(damageLines(again).empty());
        EXPECT_EQ(setAsideFiles(dir.path()).size(), 1u);
    }
}

// Unlike an older or broken file, a newer one is not set aside: opening fails, so a newer game
// still finds its progress in place.
TEST(SettingsStoreFile, a_file_of_a_newer_version_is_refused_and_left_where_and_as_it_is) {
    TempDir dir;
    writeProgress(dir.path());
    RawDb(dir.file()).exec("PRAGMA user_version = 2");
    // Read after the version was changed, so the comparison covers just what opening the store
    // does.
    const std::string original = readBytes(dir.file());

    Log log;
    Result<SettingsStore> result = SettingsStore::open(dir.path(), log);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.status().code(), StatusCode::Invalid);
    EXPECT_THAT(result.message(), HasSubstr(dir.file().string()));
    EXPECT_THAT(result.message(), HasSubstr("newer version"));
    EXPECT_THAT(result.message(), HasSubstr("settings format 2"));
    EXPECT_EQ(readBytes(dir.file()), original) << "the newer game's progress is kept for it";
    EXPECT_TRUE(setAsideFiles(dir.path()).empty());
    EXPECT_TRUE(damageLines(log).empty());
}

TEST(SettingsStoreFile, a_value_beyond_32_bits_is_read_as_the_nearest_and_every_other_key_is_kept) {
    struct Case {
        long long stored;
        int read;
    } cases[] = {{99999999999LL, std::numeric_limits<int>::max()}, {-4294967396LL, std::numeric_limits<int>::min()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TempDir dir;
        writeProgress(dir.path());
        RawDb(dir.file()).exec("PRAGMA ignore_check_constraints = ON; UPDATE settings SET value = " +
                               std::to_string(c.stored) + " WHERE key = 'Coins'");

        Log log;
        SettingsStore store = openOrThrow(dir.path(), log);
        // One bad number must not cost the player the rest, so the other two keys keep their
        // values and the file is not treated as damaged.
        EXPECT_EQ(store.entries(), (Entries{{"Coins", c.read}, {"Dogs1", 1}, {"levelIndex", 4}}));
        EXPECT_TRUE(setAsideFiles(dir.path()).empty());
        EXPECT_TRUE(damageLines(log).empty());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], "warning: saved \"Coins\" is " + std::to_string(c.stored) +
                                      ", beyond a 32-bit integer: read as " + std::to_string(c.read));
    }
}

TEST(SettingsStoreDamagedFile, its_journal_moves_with_it_and_is_not_replayed_into_the_fresh_store) {
    TempDir dir;
    {
        RawDb foreign(dir.file());
        foreign.exec("PRAGMA journal_mode = WAL; CREATE TABLE scores (name TEXT, points INTEGER);"
                     "INSERT INTO scores VALUES ('rex', 40)");
        // Closing the last connection would normally copy the journal into the database and delete
        // it, and the test would have no journal left to move.
        foreign.keepJournalOnClose();
    }
    ASSERT_TRUE(fs::exists(dir.path() / "settings.sqlite-wal")) << "the foreign rows live in the journal only";

    Log log;
    SettingsStore store = openOrThrow(dir.path(), log);
    store.set("Coins", 9);
    store.save();

    const std::vector<fs::path> aside = setAsideFiles(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    // SQLite finds a journal by adding "-wal" to the database's name, so the journal must take the
    // new name too. Left behind, it would sit beside the fresh store under the name SQLite looks
    // for.
    EXPECT_TRUE(fs::exists(aside[0].string() + "-wal"));
    ASSERT_EQ(damageLines(log).size(), 1u);
    EXPECT_THAT(damageLines(log)[0], HasSubstr("-wal"));

    RawDb fresh(dir.file());
    EXPECT_EQ(fresh.text("SELECT count(*) FROM sqlite_schema WHERE name = 'scores'"), "0");
    EXPECT_EQ(fresh.text("SELECT value FROM settings WHERE key = 'Coins'"), "9");
    // Opening the set-aside file makes SQLite read the journal next to it. The row existed nowhere
    // else, so finding 40 proves that the pair still belongs together.
    RawDb old(aside[0]);
    EXPECT_EQ(old.text("SELECT points FROM scores WHERE name = 'rex'"), "40") << "the set-aside file is whole";
}

TEST(SettingsStoreDamagedFile, the_set_aside_name_is_a_utc_stamp_with_a_counter_when_taken) {
    // 2026-12-23 12:15:00 UTC; a zone far from UTC shows that the stamp does not use local time.
    const std::time_t when = 1798028100;
    struct Case {
        const char* name;
        std::vector<std::string> existing;
        std::string expected;
    };
    const std::string base = "settings.sqlite.damaged-20261223-121500";
    // The plain name comes first and the counter starts at 2: with the base and "-2" both present,
    // the answer is "-3". A leftover "-wal" or "-shm" also makes a name taken, since a database
    // moved there would be paired with a stranger's journal.
    const Case cases[] = {
        {"free", {}, base},
        {"taken once", {base}, base + "-2"},
        {"taken twice", {base, base + "-2"}, base + "-3"},
        {"only its journal is taken", {base + "-wal"}, base + "-2"},
        {"only its shared memory is taken", {base + "-shm"}, base + "-2"},
    };
    {
        // EST5 lies five hours behind UTC, so a stamp in local time would read 071500 instead of
        // 121500. The C library picks up the zone when tzset is called, hence one call after the
        // change and another once the braces have restored the old value.
        EnvVar zone("TZ", "EST5");
        ::tzset();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TempDir dir;
            for (const std::string& name : c.existing) writeBytes(dir.path() / name, "x");
            // No store file exists here: the function is asked for a name, and only the files
            // already in the directory decide the counter.
            EXPECT_EQ(damagedFileName(dir.file(), when), dir.path() / c.expected);
        }
    }
    ::tzset();
}

// ---------------------------------------------------------------------------------------------
// Where the data lives

TEST(DataDir, follows_xdg_data_home_then_home) {
    // nullopt means the variable is unset and "" that it is set but empty; the cases show that
    // both are passed over in the same way.
    struct Case {
        std::optional<std::string> xdgDataHome;
        std::optional<std::string> home;
        fs::path expected;
    };
    // An absolute XDG_DATA_HOME wins even without HOME. Otherwise HOME is used with .local/share
    // added, and when HOME is empty or unset too, the result is an empty path instead of one
    // relative to the working directory.
    const Case cases[] = {
        {"/data/p", "/home/p", "/data/p/hound"},
        {"/data/p", std::nullopt, "/data/p/hound"},
        {"", "/home/p", "/home/p/.local/share/hound"},
        {std::nullopt, "/home/p", "/home/p/.local/share/hound"},
        {"relative/data", "/home/p", "/home/p/.local/share/hound"},  // not absolute: ignored
        {std::nullopt, "", ""},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("XDG_DATA_HOME=" + c.xdgDataHome.value_or("(unset)") + " HOME=" + c.home.value_or("(unset)"));
        // Both variables are set or unset for each case and restored at the end of the pass, so
        // neither the caller's environment nor the case before can affect the result.
        EnvVar xdg("XDG_DATA_HOME", c.xdgDataHome);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(defaultDataDir(), c.expected);
    }
}

TEST(DataDir, with_no_home_at_all_opening_fails_with_a_message) {
    Log log;
    // An empty path is what defaultDataDir gives when it finds no home, so open must refuse it
    // with a message instead of using the working directory.
    Result<SettingsStore> result = SettingsStore::open(fs::path(), log);
    EXPECT_FALSE(result);
    EXPECT_THAT(result.message(), HasSubstr("no data directory"));
}

}  // namespace
}  // namespace hound
