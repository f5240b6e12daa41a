/*
 * Loads and saves a single consent answer in an SQLite file. open reads the stored row into
 * answer_, from which later reads are served, and write changes the file first and the cached copy
 * second.
 */
#include "engine/services/ConsentStore.h"

#include <sqlite3.h>

namespace hound {

namespace {

// "HCON".
constexpr SqliteFile::Schema kSchema{
    0x48434F4E, 1,
    "CREATE TABLE consent (id INTEGER PRIMARY KEY CHECK (id = 1), "
    "answer TEXT NOT NULL CHECK (answer IN ('accepted', 'declined'))) STRICT"};

}  // namespace

std::optional<ConsentStore> ConsentStore::open(const std::filesystem::path& dir, Log& log, std::string& error) {
    // A consent answer is rare and must survive a power cut: every write syncs in full.
    std::optional<SqliteFile> file = SqliteFile::open(dir / fileName, kSchema, true, log, error);
    if (!file) return std::nullopt;
    ConsentStore store(std::move(*file));
    SqliteFile::Statement select = store.file_.prepare("SELECT answer FROM consent WHERE id = 1");
    if (sqlite3_step(select.get()) == SQLITE_ROW) {
        const std::string_view text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
        // The table's CHECK admits only the two words, so a text other than "accepted" is
        // "declined". With no row, answer_ stays empty.
        store.answer_ = text == "accepted" ? ConsentAnswer::Accepted : ConsentAnswer::Declined;
    }
    return store;
}

bool ConsentStore::write(std::optional<ConsentAnswer> answer, std::string& error) {
    std::string sql = "DELETE FROM consent";
    if (answer)
        sql = std::string("INSERT INTO consent (id, answer) VALUES (1, '") +
              (*answer == ConsentAnswer::Accepted ? "accepted" : "declined") +
              "') ON CONFLICT (id) DO UPDATE SET answer = excluded.answer";
    // On failure answer_ keeps its old value, so memory does not claim an answer the file lacks.
    if (!file_.exec(sql, error)) return false;
    answer_ = answer;
    return true;
}

}  // namespace hound
