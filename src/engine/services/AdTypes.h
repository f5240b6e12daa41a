// The values that pass between the game and the ad client.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hound {

// What the ad client reports when something fails: a code of its own and a message for people.
struct AdError {
    int code = 0;
    std::string message;

    friend bool operator==(const AdError&, const AdError&) = default;
};

// The error's text form, as the log shows it: "<message> (code <code>)".
std::string toString(const AdError& error);

// Width × height in the ad client's size units (density-independent pixels).
struct AdSize {
    int width = 0;
    int height = 0;

    friend bool operator==(const AdSize&, const AdSize&) = default;
};

inline constexpr AdSize kBannerAdSize{320, 50};
inline constexpr AdSize kMediumRectangleAdSize{300, 250};

// Where a banner sits on the screen. Scene data stores the position by its place in this order,
// so the order is fixed.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Centre };

// "top", "bottom", "top-left", "top-right", "bottom-left", "bottom-right", "centre".
std::string_view toString(AdPosition position);

// What a load asks of the network besides the ad unit. A default request carries no keywords and
// no extras, which is what the game sends.
struct AdRequest {
    std::vector<std::string> keywords;
    std::vector<std::pair<std::string, std::string>> extras;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

// Handed to the completion of `AdClient::initialize`. `ready` is false when the client finished
// starting up without reaching the network; loads then fail on their own.
struct InitializationStatus {
    bool ready = false;
};

// What an ad earned, reported by its paid event.
struct AdValue {
    std::int64_t value = 0;    // millionths of the currency unit
    std::string currencyCode;  // ISO 4217, "USD"

    friend bool operator==(const AdValue&, const AdValue&) = default;
};

// What a rewarded ad grants once watched.
struct Reward {
    double amount = 0;
    std::string type;
};

enum class AppState { Background, Foreground };

// "Background" or "Foreground": the names the game writes to its log.
std::string_view toString(AppState state);

}  // namespace hound
