#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace hound {

// Numbers of JSON as the engine keeps them. The parser holds an integer as a 64-bit
// signed or unsigned number and any other number as a double; turning one that does
// not fit into an int wraps it silently, into a float is undefined. Every reader of
// numbers from scene data, assets and the runner goes through these.

// An integer that fits 32 bits; nullopt for anything else (a fraction, 1e9 written
// with an exponent, a string...).
std::optional<int> intFromJson(const nlohmann::json& j);
// Any number that single precision holds as a finite value; nullopt for anything else.
std::optional<float> floatFromJson(const nlohmann::json& j);

// What a message says was found: the number as written ("18446744073709551615",
// "1e+23"), else the kind of value ("a string").
std::string foundJson(const nlohmann::json& j);

// "expected an integer from -2147483648 to 2147483647, got 4294967396": the message for
// a value that `intFromJson` refused, or `floatFromJson` for the float form.
std::string notAnInt(const nlohmann::json& j);
std::string notAFloat(const nlohmann::json& j);

}  // namespace hound
