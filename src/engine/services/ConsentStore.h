// The player's answer to the consent form, kept by the ad client in a file of its own beside
// the settings store, so that the form is asked once and not at every launch.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/SqliteFile.h"

namespace hound {

class Log;

enum class ConsentAnswer { Accepted, Declined };

class ConsentStore {
public:
    static constexpr std::string_view fileName = "consent.sqlite";

    // Opens, or creates, the file in `dir` (a damaged one is set aside and the form asked
    // again). Empty, with `error`, when it cannot be opened.
    [[nodiscard]] static std::optional<ConsentStore> open(const std::filesystem::path& dir, Log& log,
                                                          std::string& error);

    // What the player answered last; none before the first answer.
    std::optional<ConsentAnswer> answer() const { return answer_; }
    // Durable when it returns true: a kill of the game right after loses nothing. None forgets
    // the answer, so that the form is asked again.
    bool write(std::optional<ConsentAnswer> answer, std::string& error);

private:
    explicit ConsentStore(SqliteFile file) : file_(std::move(file)) {}
    SqliteFile file_;
    std::optional<ConsentAnswer> answer_;
};

}  // namespace hound
