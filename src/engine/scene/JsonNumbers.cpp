/*
 * Narrows parsed JSON numbers to int and float, testing the range before each cast, and words the
 * complaint when a value is refused. A caller that gets nullopt passes the same value to notAnInt
 * or notAFloat, which both quote it through foundJson.
 */
#include "engine/scene/JsonNumbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/scene/BuildContext.h"

namespace hound {

using nlohmann::json;

std::optional<int> intFromJson(const json& j) {
    // Unsigned comes first because is_number_integer is true for unsigned values as well:
    // 18446744073709551615 read as a signed 64-bit number would become -1 and pass the range test
    // below.
    if (j.is_number_unsigned()) {
        const std::uint64_t u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(u);
    }
    if (j.is_number_integer()) {
        const std::int64_t i = j.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<float> floatFromJson(const json& j) {
    if (!j.is_number()) return std::nullopt;
    // Integers read exactly as doubles first: an unsigned one beyond 2^63 must not
    // pass through a signed conversion.
    const double d = j.is_number_unsigned()  ? static_cast<double>(j.get<std::uint64_t>())
                     : j.is_number_integer() ? static_cast<double>(j.get<std::int64_t>())
                                             : j.get<double>();
    // Tested while still a double: 1e39 is finite here but has no finite float, so it is refused
    // before the cast.
    if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
}

std::string foundJson(const json& j) {
    if (!j.is_number_float()) return j.is_number() ? j.dump() : describeJson(j);
    // The shortest form that reads back the same: "1e+23", where the parser's own
    // seventeen digits would say 9.999999999999999e+22.
    char text[32];
    // The shortest form of a double takes at most 24 characters, so the buffer suffices and `ec`
    // needs no look.
    auto [end, ec] = std::to_chars(text, text + sizeof text, j.get<double>());
    return std::string(text, end);
}

std::string notAnInt(const json& j) {
    return "expected an integer from " + std::to_string(std::numeric_limits<int>::min()) + " to " +
           std::to_string(std::numeric_limits<int>::max()) + ", got " + foundJson(j);
}

std::string notAFloat(const json& j) { return "expected a number within ±3.4e38, got " + foundJson(j); }

}  // namespace hound
