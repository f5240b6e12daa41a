#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace hound {

class Component;
class Engine;
class GameObject;

// The state of a run as one JSON object: clocks, class-wide fields, the settings
// store, every object with its reflected fields, and what the systems record
// (analytics, ad calls, links, the log).
nlohmann::json dumpState(Engine& engine);
// Writes dumpState to `file` as the runner's `dump` does. False, with `error` set,
// when the file cannot be written.
[[nodiscard]] bool writeDump(Engine& engine, const std::filesystem::path& file, std::string& error);

// One component as the dump shows it: {"enabled": ..., field: value, ...}.
nlohmann::json dumpComponent(Component& component);
// The names under which the dump shows an object's components, in their order:
// the class, or "Class[n]" for the n-th further one of a class.
std::vector<std::string> componentKeys(const GameObject& object);

}  // namespace hound
