#include "app/Scenario.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <type_traits>

#include "app/Dump.h"
#include "app/Game.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/BuildContext.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/Paths.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Pressable.h"

namespace hound {

using nlohmann::json;

namespace {

const char* const kVerbs[] = {"frames", "wait",   "load",   "quit",  "press",  "key",   "stick",
                              "touch",  "store",  "set",    "setstatic", "call", "online", "memory",
                              "clock",  "device", "screen", "focus", "pause",  "dump"};

std::string trim(std::string s) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

struct ScenarioError {
    std::string message;
};
struct SceneLoadError {
    std::string message;
};

template <class T>
T number(const std::string& word, const char* what) {
    T v{};
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    bool ok = ec == std::errc{} && p == word.data() + word.size();
    // "nan" and "inf" read as numbers, but no command takes them.
    if constexpr (std::is_floating_point_v<T>) ok = ok && std::isfinite(v);
    if (!ok) throw ScenarioError{std::string("expected ") + what + ", got \"" + word + "\""};
    return v;
}

// The longest `wait`, in seconds of real time: some 11 days of play, far beyond any
// scenario, and a frame count that stays exact.
constexpr double kLongestWait = 1e6;
// JSON values of `set`, `setstatic` and `call` nest at most this deep: no field of the
// game nests deeper than a few levels, and a copy of a deeper value recurses as deep.
constexpr int kDeepestValue = 32;

int jsonDepth(const json& j) {
    int deepest = 0;
    std::vector<std::pair<const json*, int>> todo = {{&j, 1}};
    while (!todo.empty()) {
        auto [at, depth] = todo.back();
        todo.pop_back();
        deepest = std::max(deepest, depth);
        if (at->is_structured())
            for (const json& inner : *at) todo.emplace_back(&inner, depth + 1);
    }
    return deepest;
}

// Scenario text as a message shows it: control bytes, and bytes that are not UTF-8,
// as \xNN, so that a stray escape sequence never reaches the terminal.
std::string escaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The length of the UTF-8 sequence that starts here, 0 when none does.
        std::size_t length = c >= 0x20 && c < 0x7f ? 1 : c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3
                           : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
        for (std::size_t k = 1; k < length; ++k)
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) length = 0;
        if (length > 0) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
        ++i;
    }
    return out;
}

bool boolWord(const std::string& w) {
    if (w == "true") return true;
    if (w == "false") return false;
    throw ScenarioError{"expected true or false, got \"" + w + "\""};
}

void expectWords(const std::vector<std::string>& w, std::size_t n, const char* usage) {
    if (w.size() != n) throw ScenarioError{std::string("usage: ") + usage};
}

// Splits "PATH:Component.member VALUE" after the member. Object names may hold
// spaces ("HUD/Canvas/fade in"), class and member names do not, so the address
// ends after the first ":Class.member" (or ":Class[i].member") that a space or
// the end of the line follows.
std::pair<std::string, std::string> splitAddress(const std::string& rest, const char* usage) {
    auto word = [&](std::size_t& i) {
        std::size_t from = i;
        while (i < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[i])) || rest[i] == '_')) ++i;
        return i > from;
    };
    for (std::size_t colon = rest.find(':'); colon != std::string::npos; colon = rest.find(':', colon + 1)) {
        std::size_t i = colon + 1;
        if (!word(i)) continue;
        if (i < rest.size() && rest[i] == '[') {
            std::size_t close = rest.find(']', i);
            if (close == std::string::npos) continue;
            i = close + 1;
        }
        if (i >= rest.size() || rest[i] != '.') continue;
        ++i;
        if (!word(i)) continue;
        if (i < rest.size() && !std::isspace(static_cast<unsigned char>(rest[i]))) continue;
        return {rest.substr(0, i), trim(rest.substr(i))};
    }
    throw ScenarioError{std::string("usage: ") + usage};
}

json parseJsonValue(const std::string& text, const char* what) {
    json value;
    try {
        value = json::parse(text);
    } catch (const json::out_of_range&) {
        throw ScenarioError{std::string(what) + ": expected a number within double range, got " + text};
    } catch (const json::exception&) {
        throw ScenarioError{std::string(what) + " is not JSON: " + text};
    }
    if (jsonDepth(value) > kDeepestValue)
        throw ScenarioError{std::string(what) + ": expected JSON nested at most " + std::to_string(kDeepestValue) +
                            " deep, got " + std::to_string(jsonDepth(value)) + " levels"};
    return value;
}

class Runner {
public:
    Runner(Game& game, const std::optional<std::filesystem::path>& dumpFile) : game_(game), dumpFile_(dumpFile) {}

    int run(const Scenario& scenario) {
        const auto& cmds = scenario.commands;
        std::size_t i = 0;
        try {
            // Commands before the first frames/wait/load act before the start scene exists.
            for (; i < cmds.size() && !advancesTime(cmds[i].verb); ++i) {
                line_ = cmds[i].line;
                if (cmds[i].verb == "set" || cmds[i].verb == "call" || cmds[i].verb == "press")
                    throw ScenarioError{"\"" + cmds[i].verb + "\" needs the scene: put it after the first frames"};
                if (cmds[i].verb == "quit") return 0;
                execute(cmds[i]);
            }
            if (std::string err = game_.startScene(); !err.empty()) throw SceneLoadError{err};
            started_ = true;
            for (; i < cmds.size(); ++i) {
                line_ = cmds[i].line;
                if (cmds[i].verb == "quit") return 0;
                execute(cmds[i]);
                if (quit()) {
                    // The game quit by itself: what it left is still written where the
                    // run's dump goes, so that a test can see the quit.
                    if (dumpFile_) writeDump(dumpFile_);
                    return 0;
                }
            }
        } catch (const ScenarioError& e) {
            std::cerr << "scenario:" << line_ << ": " << escaped(e.message) << "\n";
            return 2;
        } catch (const SceneLoadError& e) {
            std::cerr << e.message << "\n";
            return 1;
        }
        return 0;
    }

private:
    static bool advancesTime(const std::string& verb) { return verb == "frames" || verb == "wait" || verb == "load"; }
    bool quit() { return engine().system<Platform>().quitRequested; }
    Engine& engine() { return game_.engine(); }

    void runFrames(long long n) {
        SceneManager& scenes = engine().system<SceneManager>();
        for (long long k = 0; k < n && !quit(); ++k) {
            std::string before = scenes.lastError();
            engine().frame();
            if (scenes.lastError() != before && !scenes.lastError().empty()) throw SceneLoadError{scenes.lastError()};
        }
    }

    GameObject* objectAt(std::string_view path) {
        for (Scene* s : engine().world.loadedScenes())
            if (GameObject* g = findByPath(s->roots(), path)) return g;
        return nullptr;
    }

    // "PATH:Component.member" → the component and the member's name.
    std::pair<Component*, std::string> member(const std::string& address) {
        auto addr = splitComponentPath(address);
        if (!addr) throw ScenarioError{"expected PATH:Component.name, got \"" + address + "\""};
        std::string_view comp = addr->component;
        std::size_t dot = comp.find('.');
        if (dot == std::string_view::npos || dot + 1 == comp.size())
            throw ScenarioError{"expected PATH:Component.name, got \"" + address + "\""};
        GameObject* g = objectAt(addr->objectPath);
        if (!g) throw ScenarioError{"no object \"" + std::string(addr->objectPath) + "\""};
        Component* c = findComponent(*g, comp.substr(0, dot));
        if (!c) throw ScenarioError{"\"" + std::string(addr->objectPath) + "\" has no " + std::string(comp.substr(0, dot))};
        return {c, std::string(comp.substr(dot + 1))};
    }

    std::vector<GameObject*> sceneRoots() {
        std::vector<GameObject*> roots;
        for (Scene* s : engine().world.loadedScenes())
            for (GameObject* r : s->roots()) roots.push_back(r);
        return roots;
    }

    void execute(const ScenarioCommand& c) {
        std::vector<std::string> w = words(c.rest);
        const std::string& v = c.verb;
        if (v == "frames") {
            expectWords(w, 1, "frames N");
            long long n = number<long long>(w[0], "a frame count");
            if (n < 0) throw ScenarioError{"frames: the count must not be negative"};
            runFrames(n);
        } else if (v == "wait") {
            expectWords(w, 1, "wait SECONDS");
            double s = number<double>(w[0], "seconds from 0 to 1000000");
            if (s < 0) throw ScenarioError{"wait: seconds must not be negative"};
            if (s > kLongestWait) throw ScenarioError{"wait: expected seconds from 0 to 1000000, got \"" + w[0] + "\""};
            runFrames(static_cast<long long>(std::ceil(s / game_.options().frameTime - 1e-9)));
        } else if (v == "load") {
            expectWords(w, 1, "load NAME|INDEX");
            std::string name, error;
            std::filesystem::path file;
            int index;
            SceneManager& scenes = engine().system<SceneManager>();
            if (!scenes.locate(c.rest, name, file, index, error)) throw ScenarioError{error};
            // The start scene is up by now (a load also starts it): this load runs in
            // the background, as the game's own do.
            scenes.LoadSceneAsync(c.rest);
        } else if (v == "press") {
            if (c.rest.empty()) throw ScenarioError{"usage: press NAME"};
            press(c.rest);
        } else if (v == "key") {
            expectWords(w, 2, "key NAME down|up");
            auto key = keyFromName(w[0]);
            if (!key) throw ScenarioError{"unknown key \"" + w[0] + "\""};
            if (w[1] != "down" && w[1] != "up") throw ScenarioError{"usage: key NAME down|up"};
            bool down = w[1] == "down";
            engine().atNextFrame([this, k = *key, down] { engine().system<Input>().keyEvent(k, down); });
        } else if (v == "stick") {
            expectWords(w, 2, "stick X Y");
            Vec2 s(number<float>(w[0], "a number"), number<float>(w[1], "a number"));
            engine().atNextFrame([this, s] {
                engine().system<Input>().stickEvent(s == Vec2(0) ? std::nullopt : std::optional<Vec2>(s));
            });
        } else if (v == "touch") {
            expectWords(w, 4, "touch ID down|move|up X Y");
            int id = number<int>(w[0], "a touch id");
            TouchPhase phase;
            if (w[1] == "down") phase = TouchPhase::Began;
            else if (w[1] == "move") phase = TouchPhase::Moved;
            else if (w[1] == "up") phase = TouchPhase::Ended;
            else throw ScenarioError{"usage: touch ID down|move|up X Y"};
            Vec2 p(number<float>(w[2], "a number"), number<float>(w[3], "a number"));
            engine().atNextFrame([this, id, phase, p] { engine().system<Input>().touchEvent(id, phase, p); });
        } else if (v == "store") {
            expectWords(w, 2, "store KEY INT");
            engine().store().set(w[0], number<int>(w[1], "an integer"));
        } else if (v == "set") {
            setField(c.rest);
        } else if (v == "setstatic") {
            std::size_t sp = c.rest.find(' ');
            if (sp == std::string::npos) throw ScenarioError{"usage: setstatic Class.field VALUE"};
            std::string error;
            if (!engine().statics.set(c.rest.substr(0, sp), parseJsonValue(trim(c.rest.substr(sp + 1)), "VALUE"), error))
                throw ScenarioError{error};
        } else if (v == "call") {
            callOperation(c.rest);
        } else if (v == "online") {
            expectWords(w, 1, "online true|false");
            engine().system<Platform>().internetReachable = boolWord(w[0]);
        } else if (v == "memory") {
            expectWords(w, 1, "memory MB");
            engine().system<Platform>().systemMemoryMB = number<int>(w[0], "megabytes");
        } else if (v == "clock") {
            expectWords(w, 1, "clock ISO-8601");
            std::time_t t;
            if (!parseIsoTime(w[0], t)) throw ScenarioError{"expected a time like 2026-01-01T12:00:00, got \"" + w[0] + "\""};
            engine().system<Platform>().setLocalNow(t);
        } else if (v == "device") {
            expectWords(w, 1, "device handheld|desktop");
            if (w[0] != "handheld" && w[0] != "desktop") throw ScenarioError{"usage: device handheld|desktop"};
            engine().system<Platform>().deviceType = w[0] == "handheld" ? DeviceType::Handheld : DeviceType::Desktop;
        } else if (v == "screen") {
            expectWords(w, 3, "screen W H window|full");
            if (w[2] != "window" && w[2] != "full") throw ScenarioError{"usage: screen W H window|full"};
            engine().system<Platform>().SetResolution(number<int>(w[0], "a width"), number<int>(w[1], "a height"),
                                                      w[2] == "full");
        } else if (v == "focus") {
            expectWords(w, 1, "focus true|false");
            bool f = boolWord(w[0]);
            engine().system<Platform>().hasFocus = f;
            if (started_) engine().applicationFocus(f);
        } else if (v == "pause") {
            expectWords(w, 1, "pause true|false");
            bool p = boolWord(w[0]);
            engine().system<Platform>().paused = p;
            if (started_) engine().applicationPause(p);
        } else if (v == "dump") {
            writeDump(w.empty() ? dumpFile_ : std::optional<std::filesystem::path>(c.rest));
        }
    }

    void press(const std::string& name) {
        GameObject* g = GameObject::Find(name);
        if (!g) g = objectAt(name);
        if (!g) throw ScenarioError{"press: no object \"" + name + "\""};
        if (!g->activeInHierarchy()) throw ScenarioError{"press: \"" + name + "\" is inactive"};
        Pressable* button = nullptr;
        for (const auto& comp : g->components())
            if ((button = dynamic_cast<Pressable*>(comp.get()))) break;
        if (!button) throw ScenarioError{"press: \"" + name + "\" has no button"};
        Ref<Component> ref(dynamic_cast<Component*>(button));
        engine().atNextFrame([this, ref, name] {
            auto* b = dynamic_cast<Pressable*>(ref.get());
            if (!b) return;
            if (!b->interactable()) {
                std::cerr << "warning: press: \"" << name << "\" is not interactable\n";
                return;
            }
            if (!ref->enabled()) {
                std::cerr << "warning: press: the button of \"" << name << "\" is disabled\n";
                return;
            }
            b->press();
        });
    }

    void setField(const std::string& rest) {
        auto [address, text] = splitAddress(rest, "set PATH:Component.field VALUE");
        if (text.empty()) throw ScenarioError{"usage: set PATH:Component.field VALUE"};
        auto [comp, field] = member(address);
        json value = parseJsonValue(text, "VALUE");
        // The enabled flag is written in scene data and shown in the dump like a field.
        if (field == "enabled" && comp != &comp->gameObject().transform()) {
            if (!value.is_boolean()) throw ScenarioError{"set enabled: expected true or false, got " + describeJson(value)};
            // A component switched on must have what the loader checks of a running one.
            if (std::optional<std::string> empty = emptyRequiredReference(*comp); empty && value.get<bool>())
                throw ScenarioError{"set enabled: " + *empty};
            comp->setEnabled(value.get<bool>());
            return;
        }
        json current = writeFields(*comp);
        if (!current.contains(field))
            throw ScenarioError{comp->classInfo().name + " has no field \"" + field + "\""};
        BuildContext ctx;
        ctx.assets = &engine().assets;
        ctx.sceneRoots = sceneRoots();
        try {
            readFields(*comp, json{{field, value}}, ctx, nullptr, "set");
            ctx.resolve();
        } catch (const LoadError& e) {
            throw ScenarioError{e.what()};
        }
    }

    void callOperation(const std::string& rest) {
        auto [address, text] = splitAddress(rest, "call PATH:Component.operation [ARGS]");
        json args = text.empty() ? json::array() : parseJsonValue(text, "ARGS");
        if (!args.is_array()) throw ScenarioError{"ARGS must be a JSON array"};
        auto [comp, name] = member(address);
        const MethodInfo* m = comp->classInfo().findMethod(name);
        if (!m) throw ScenarioError{comp->classInfo().name + " has no operation \"" + name + "\""};
        if (args.size() != m->params.size())
            throw ScenarioError{"\"" + name + "\" takes " + std::to_string(m->params.size()) + " argument(s)"};
        std::vector<Value> values(args.size());
        std::vector<GameObject*> roots = sceneRoots();
        for (std::size_t i = 0; i < args.size(); ++i) {
            std::string error;
            if (!jsonToValue(args[i], m->params[i], roots, nullptr, values[i], error))
                throw ScenarioError{"argument " + std::to_string(i + 1) + " of \"" + name + "\": " + error};
        }
        m->call(*comp, values);
    }

    void writeDump(const std::optional<std::filesystem::path>& file) {
        std::string text = dumpState(engine()).dump(1) + "\n";
        if (!file) {
            std::cout << text;
            return;
        }
        std::ofstream out(*file, std::ios::binary | std::ios::trunc);
        if (!out) throw ScenarioError{"cannot write the dump to " + file->string()};
        out << text;
    }

    Game& game_;
    std::optional<std::filesystem::path> dumpFile_;
    int line_ = 0;
    bool started_ = false;
};

}  // namespace

std::optional<Scenario> Scenario::parse(const std::string& text, std::string& error) {
    Scenario s;
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        // '#' starts a comment, except inside a quoted JSON string.
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"' && (i == 0 || line[i - 1] != '\\')) quoted = !quoted;
            if (line[i] == '#' && !quoted) {
                line.erase(i);
                break;
            }
        }
        line = trim(line);
        if (line.empty()) continue;
        std::size_t sp = line.find_first_of(" \t");
        ScenarioCommand c{n, line.substr(0, sp), sp == std::string::npos ? "" : trim(line.substr(sp))};
        if (std::find(std::begin(kVerbs), std::end(kVerbs), c.verb) == std::end(kVerbs)) {
            error = "scenario:" + std::to_string(n) + ": unknown command \"" + escaped(c.verb) + "\"";
            return std::nullopt;
        }
        s.commands.push_back(std::move(c));
    }
    return s;
}

int runScenario(Game& game, const Scenario& scenario, const std::optional<std::filesystem::path>& dumpFile) {
    Runner runner(game, dumpFile);
    return runner.run(scenario);
}

}  // namespace hound
