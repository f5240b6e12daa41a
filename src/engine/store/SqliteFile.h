// A small SQLite database of the game's own that lives beside the settings store (the ad
// client's consent answer, the analytics queue): one file, one schema, recognised by its
// application id and version.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace hound {

class Log;

class SqliteFile {
public:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Db = std::unique_ptr<sqlite3, DbCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    // What makes a file ours: its application id, its version and the statements that create
    // its tables (run once, on a new file).
    struct Schema {
        int applicationId;
        int version;
        std::string_view createSql;
    };

    // Opens, or creates, `file` in WAL mode. A file that is damaged, not ours or of another
    // version is moved aside (one warning naming both files goes to `log`) and a fresh one is
    // made. `synchronousFull`: every commit survives a power cut, not only a kill of the game.
    // Empty, with `error` naming the path and the cause, when the file cannot be opened at all.
    [[nodiscard]] static std::optional<SqliteFile> open(const std::filesystem::path& file, const Schema& schema,
                                                        bool synchronousFull, Log& log, std::string& error);
    // A second connection to a file already opened (and checked) by `open`, for another thread.
    [[nodiscard]] static std::optional<SqliteFile> connect(const std::filesystem::path& file, bool synchronousFull,
                                                           std::string& error);

    sqlite3* db() const { return db_.get(); }
    // A statement kept for the connection's life. Asserts that `sql` is valid.
    Statement prepare(std::string_view sql) const;
    // Runs statements that return no rows; false (and `error`) on failure.
    bool exec(std::string_view sql, std::string& error) const;
    // The connection's last error message.
    std::string lastError() const;

private:
    // `code`: SQLite's result code of the step that failed.
    static std::optional<SqliteFile> connect(const std::filesystem::path& file, bool synchronousFull,
                                             std::string& error, int& code);
    explicit SqliteFile(Db db) : db_(std::move(db)) {}
    Db db_;
};

}  // namespace hound
