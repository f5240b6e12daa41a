/*
 * Turns scenario text into a list of commands and carries them out in order on a game.
 * `Scenario::parse` checks the verbs, the place of the launch values and the end of a recording; a
 * command's arguments are checked only when it is executed. `Runner::run` executes the prelude,
 * makes the start scene, then executes the rest. Key, pointer, touch, stick, gamepad and press
 * commands are queued with `atNextFrame`, so they need a later frame to take effect, while the
 * other settings act at once. Failures travel as two exception types, which `run` turns into a
 * message and an exit code.
 */
#include "app/Scenario.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <type_traits>

#include "app/Dump.h"
#include "app/FieldEdit.h"
#include "app/Game.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/BuildContext.h"
#include "engine/scene/Paths.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Statics.h"
#include "engine/services/Services.h"
#include "engine/ui/Pressable.h"

namespace hound {

using nlohmann::json;

namespace {

// `parse` accepts exactly these verbs. A verb added here needs a branch in `Runner::execute` too,
// which passes over an unmatched one in silence; `quit` is the exception, being handled in `run`.
const char* const kVerbs[] = {"frames", "frame",  "wait",   "load",    "quit",    "press",     "key",
                              "pointer", "stick", "touch",  "gamepad", "store",   "set",       "setstatic",
                              "call",   "online", "memory", "clock",   "device",  "screen",    "desktop",
                              "focus",  "pause",  "scene",  "seed",    "dump",      "ads",       "consent"};

// Commands that run frames: the start scene is made before the first of them.
bool advancesTime(const std::string& verb) {
    // Only the verb counts, so `frames 0` ends the prelude as well. `parse` and `run` share this
    // test and so agree on where the prelude ends.
    return verb == "frames" || verb == "frame" || verb == "wait" || verb == "load";
}
// Launch values, which only the prelude can give.
bool preludeOnly(const std::string& verb) { return verb == "scene" || verb == "seed"; }

// The empty third word keeps the later ones at their enum index. It stands for a phase that a
// scenario cannot give.
constexpr std::string_view kTouchPhaseWords[] = {"down", "move", "", "up", "cancel"};  // by TouchPhase
constexpr std::string_view kMouseButtonWords[] = {"left", "right", "middle"};            // by MouseButton
// A button added to the enum without a word here stops the build, where `mouseButtonWord` would
// otherwise read past the end of the table.
static_assert(std::size(kMouseButtonWords) == static_cast<std::size_t>(MouseButton::Count));

// The lambda takes `unsigned char` because `isspace` is undefined for negative values. For text
// that is all spaces the first erase empties the string and the second has nothing to do.
std::string trim(std::string s) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

// Splits at runs of whitespace and knows no quoting. Commands whose argument may hold spaces read
// `ScenarioCommand::rest` instead.
std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A command that is malformed or cannot be carried out. `run` reports it with its line number and
// returns 2.
struct ScenarioError {
    std::string message;
};
// A scene that failed to load, at the start or during a frame. `run` reports it without a line
// number and returns 1, so the exit code tells the two kinds apart.
struct SceneLoadError {
    std::string message;
};

// Reads the whole word or throws: for an int, "12x" stops at the x and "1.5" at the point, and
// both are refused. So are a leading plus sign and a value outside the range of T.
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

// Walks the value with its own stack, so deep nesting cannot exhaust the call stack. A scalar or
// an empty array counts 1, and [[1]] counts 3: two arrays and the number.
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
    // A backslash is printable and passes unchanged, so the result is for reading and cannot be
    // turned back. The bytes C3 A9 pass as one character; C3 followed by "a" becomes \xC3 and then
    // "a".
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The length of the UTF-8 sequence that starts here, 0 when none does.
        std::size_t length = c >= 0x20 && c < 0x7f ? 1 : c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3
                           : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
        // Each following byte must exist and have the form 10xxxxxx. Setting `length` to 0 marks
        // the sequence as bad and also ends this loop.
        for (std::size_t k = 1; k < length; ++k)
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) length = 0;
        if (length > 0) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        // Room for the backslash, the x, two hex digits and the terminating zero.
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
        // Steps over one byte only, so the bytes after a broken lead byte are examined afresh and
        // valid text among them survives.
        ++i;
    }
    return out;
}

// X, then Y: a bad X is the one named.
Vec2 point(const std::string& x, const std::string& y) {
    // Read in a statement of its own because C++ leaves the order of evaluation open between the
    // arguments of one call.
    float px = number<float>(x, "a number");
    return Vec2(px, number<float>(y, "a number"));
}

// Exact lower-case words only, the same two that `Recorder` writes; "1" and "True" are refused.
bool boolWord(const std::string& w) {
    if (w == "true") return true;
    if (w == "false") return false;
    throw ScenarioError{"expected true or false, got \"" + w + "\""};
}

// The count must match exactly, so a stray extra word is an error instead of being ignored.
// Callers rely on it before they index `w`.
void expectWords(const std::vector<std::string>& w, std::size_t n, const char* usage) {
    if (w.size() != n) throw ScenarioError{std::string("usage: ") + usage};
}

// Splits "PATH:Component.member VALUE" after the member. Object names may hold
// spaces ("HUD/Canvas/fade in"), class and member names do not, so the address
// ends after the first ":Class.member" (or ":Class[i].member") that a space or
// the end of the line follows.
std::pair<std::string, std::string> splitAddress(const std::string& rest, const char* usage) {
    // Moves `i` past a run of letters, digits and underscores, and returns false when there was
    // none.
    auto word = [&](std::size_t& i) {
        std::size_t from = i;
        while (i < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[i])) || rest[i] == '_')) ++i;
        return i > from;
    };
    // A colon that does not fit is passed over and the next one tried. In "A:b c:Image.alpha 0.5"
    // the first colon is followed by "b" and a space, not a dot, so the second one decides: "A:b
    // c:Image.alpha" and "0.5".
    for (std::size_t colon = rest.find(':'); colon != std::string::npos; colon = rest.find(':', colon + 1)) {
        std::size_t i = colon + 1;
        if (!word(i)) continue;
        if (i < rest.size() && rest[i] == '[') {
            // Whatever stands between the brackets is accepted here; only the closing bracket is
            // required.
            std::size_t close = rest.find(']', i);
            if (close == std::string::npos) continue;
            i = close + 1;
        }
        if (i >= rest.size() || rest[i] != '.') continue;
        ++i;
        if (!word(i)) continue;
        // The member must end here: "A:B.c.d 1" has a second dot after "c" and is not taken as an
        // address.
        if (i < rest.size() && !std::isspace(static_cast<unsigned char>(rest[i]))) continue;
        // The value may come back empty. `setField` refuses that, while `callOperation` takes it
        // as no arguments.
        return {rest.substr(0, i), trim(rest.substr(i))};
    }
    throw ScenarioError{std::string("usage: ") + usage};
}

// The order of the handlers matters, since `out_of_range` derives from `json::exception`: 1e999
// gets the message about the range, an unclosed bracket the one about JSON. The depth is checked
// before the value is handed on to code that copies it.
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

}  // namespace

// Indexes the table unchecked, so `phase` must be one of its entries. `Recorder::touch` returns
// early for `Stationary` and so never writes a line without a word.
std::string_view touchPhaseWord(TouchPhase phase) { return kTouchPhaseWords[static_cast<std::size_t>(phase)]; }

std::optional<TouchPhase> touchPhaseFromWord(std::string_view word) {
    // The `empty()` test keeps an empty word from matching the placeholder in the table.
    for (std::size_t i = 0; i < std::size(kTouchPhaseWords); ++i)
        if (!word.empty() && kTouchPhaseWords[i] == word) return static_cast<TouchPhase>(i);
    return std::nullopt;
}

std::string_view mouseButtonWord(MouseButton button) { return kMouseButtonWords[static_cast<std::size_t>(button)]; }

// `Runner::pointer` uses the empty result to tell "pointer X Y" from a button command, so an
// unknown word is not an error here.
std::optional<MouseButton> mouseButtonFromWord(std::string_view word) {
    for (std::size_t i = 0; i < std::size(kMouseButtonWords); ++i)
        if (kMouseButtonWords[i] == word) return static_cast<MouseButton>(i);
    return std::nullopt;
}

namespace {

// `ads fill|nofill|error [LATENCY_SECONDS]` and `ads close`: how the house-ad network answers
// the loads asked from now on, and the player closing the full-screen ad that shows.
void adsCommand(HouseAdClient& client, const std::vector<std::string>& w) {
    static constexpr const char* kUsage = "usage: ads fill|nofill|error [LATENCY_SECONDS] | ads close";
    // Tested before the answers because it changes no settings. "ads close 3" does not match and
    // ends in the usage error below.
    if (w.size() == 1 && w[0] == "close") {
        if (!client.closeFullScreen()) throw ScenarioError{"ads close: no full-screen ad shows"};
        return;
    }
    if (w.empty() || w.size() > 2) throw ScenarioError{kUsage};
    // Starts from the defaults, so a command without a latency goes back to the default one and
    // does not keep that of an earlier `ads` command.
    HouseAdNetworkSettings settings;
    if (w[0] == "fill") settings.answer = HouseAdAnswer::Fill;
    else if (w[0] == "nofill") settings.answer = HouseAdAnswer::NoFill;
    else if (w[0] == "error") settings.answer = HouseAdAnswer::Error;
    else throw ScenarioError{kUsage};
    if (w.size() == 2) {
        settings.latencySeconds = number<double>(w[1], "seconds");
        if (settings.latencySeconds < 0) throw ScenarioError{"ads: the latency must not be negative"};
    }
    // Assigned as a whole after the last check, so a refused command leaves the network as it was.
    client.network() = settings;
}

// `consent accept|decline|ask`: before the first frames, the answer the player gave at an
// earlier launch (`ask`: none yet, so the form shows); later, the player's answer on the form.
void consentCommand(HouseAdClient& client, const std::vector<std::string>& w, bool started) {
    expectWords(w, 1, "consent accept|decline|ask");
    if (w[0] != "accept" && w[0] != "decline" && w[0] != "ask") throw ScenarioError{"usage: consent accept|decline|ask"};
    const std::optional<ConsentAnswer> answer =
        w[0] == "ask" ? std::nullopt
                      : std::optional(w[0] == "accept" ? ConsentAnswer::Accepted : ConsentAnswer::Declined);
    // Before the start scene the answer is only stored, and no form has to be showing.
    if (!started) {
        client.setStoredConsent(answer);
        client.setConsentWhenUnasked(std::nullopt);
        return;
    }
    // Also guards the dereference of `answer` below, which is empty for `ask`.
    if (!answer) throw ScenarioError{"consent ask: only before the first frames"};
    if (!client.consentFormShowing()) throw ScenarioError{"consent: no consent form shows"};
    client.answerConsent(*answer);
}

// Executes one scenario on one game, which must outlive it. `started_` is never reset, so each
// scenario takes a fresh Runner, as `runScenario` makes.
class Runner {
public:
    Runner(Game& game, const std::optional<std::filesystem::path>& dumpFile) : game_(game), dumpFile_(dumpFile) {}

    // Returns 0 when the commands are done or the run quit, 1 when a scene failed to load and 2
    // for a command that could not be carried out.
    int run(const Scenario& scenario) {
        const auto& cmds = scenario.commands;
        // Shared by both loops: the second goes on at the very command that stopped the first.
        std::size_t i = 0;
        try {
            // Commands before the first frames/wait/load act before the start scene exists.
            for (; i < cmds.size() && !advancesTime(cmds[i].verb); ++i) {
                // Set before the command is executed, so that an exception thrown from anywhere
                // inside it is reported with the right line.
                line_ = cmds[i].line;
                // These three look up an object in a loaded scene. `setstatic` is not among them
                // because it names a class, not an object.
                if (cmds[i].verb == "set" || cmds[i].verb == "call" || cmds[i].verb == "press")
                    throw ScenarioError{"\"" + cmds[i].verb + "\" needs the scene: put it after the first frames"};
                if (cmds[i].verb == "quit") return 0;
                execute(cmds[i]);
            }
            // Reached even when no command advances time, so a scenario of launch values alone
            // still makes the start scene.
            if (Status started = game_.startScene(); !started) throw SceneLoadError{started.message()};
            started_ = true;
            for (; i < cmds.size(); ++i) {
                line_ = cmds[i].line;
                // The `quit` command ends the run without a dump, unlike a quit by the game itself
                // below.
                if (cmds[i].verb == "quit") return 0;
                execute(cmds[i]);
                // Looked at after every command, since a command can make the game quit without
                // running a frame. The commands that remain are skipped, a closing `dump` among
                // them.
                if (quit()) {
                    // The game quit by itself: what it left is still written where the
                    // run's dump goes, so that a test can see the quit.
                    if (dumpFile_) writeDump(dumpFile_);
                    return 0;
                }
            }
        } catch (const ScenarioError& e) {
            // Escaped because messages quote words of the scenario as they were written.
            std::cerr << "scenario:" << line_ << ": " << escaped(e.message) << "\n";
            return 2;
        } catch (const SceneLoadError& e) {
            std::cerr << e.message << "\n";
            return 1;
        }
        return 0;
    }

private:
    bool quit() { return engine().system<Platform>().quitRequested; }
    Engine& engine() { return game_.engine(); }

    // `n` frames, each lasting `seconds` of real time (without: the fixed frame time).
    void runFrames(long long n, std::optional<double> seconds = std::nullopt) {
        // Stops early once the game asks to quit. `execute` does not see how many frames really
        // ran; `run` notices the quit afterwards.
        SceneManager& scenes = engine().system<SceneManager>();
        for (long long k = 0; k < n && !quit(); ++k) {
            // The manager can still hold an earlier failure, so the message is compared across the
            // frame: an old one does not stop the run again. This is also where a failed load
            // becomes an error, as `load` itself only starts it.
            std::string before = scenes.lastFailure().message();
            engine().frame(seconds);
            if (!scenes.lastFailure() && scenes.lastFailure().message() != before)
                throw SceneLoadError{scenes.lastFailure().message()};
        }
    }

    // The scenes are searched in the order the world lists them and the first match wins. Null
    // when no loaded scene has the path.
    GameObject* objectAt(std::string_view path) {
        for (Scene* s : engine().world.loadedScenes())
            if (GameObject* g = findByPath(s->roots(), path)) return g;
        return nullptr;
    }

    // "PATH:Component.member" → the component and the member's name.
    std::pair<Component*, std::string> member(const std::string& address) {
        // "HUD/Canvas:Image.color" gives the object path "HUD/Canvas" and the component part
        // "Image.color", which the first dot splits into "Image" and "color". The returned pointer
        // is plain, so callers use it at once, before another frame can destroy the object.
        auto addr = splitComponentPath(address);
        if (!addr) throw ScenarioError{"expected PATH:Component.name, got \"" + address + "\""};
        std::string_view comp = addr->component;
        std::size_t dot = comp.find('.');
        // Refuses both a missing dot and a dot with nothing after it.
        if (dot == std::string_view::npos || dot + 1 == comp.size())
            throw ScenarioError{"expected PATH:Component.name, got \"" + address + "\""};
        GameObject* g = objectAt(addr->objectPath);
        if (!g) throw ScenarioError{"no object \"" + std::string(addr->objectPath) + "\""};
        Component* c = findComponent(*g, comp.substr(0, dot));
        if (!c) throw ScenarioError{"\"" + std::string(addr->objectPath) + "\" has no " + std::string(comp.substr(0, dot))};
        return {c, std::string(comp.substr(dot + 1))};
    }

    void execute(const ScenarioCommand& c) {
        // The branches check their words before they queue anything. Queued lambdas capture
        // copies, because `c` and `w` are gone or changed by the time the frame runs them.
        std::vector<std::string> w = words(c.rest);
        const std::string& v = c.verb;
        if (v == "frames") {
            expectWords(w, 1, "frames N");
            // Read as a signed type so that "-3" gets the message below and not the general one
            // about a number.
            long long n = number<long long>(w[0], "a frame count");
            if (n < 0) throw ScenarioError{"frames: the count must not be negative"};
            runFrames(n);
        } else if (v == "frame") {
            expectWords(w, 1, "frame SECONDS");
            double s = number<double>(w[0], "seconds");
            if (s < 0) throw ScenarioError{"frame: seconds must not be negative"};
            // Passes the measured length on, where `frames` uses the fixed frame time. This is the
            // form recordings use.
            runFrames(1, s);
        } else if (v == "wait") {
            expectWords(w, 1, "wait SECONDS");
            double s = number<double>(w[0], "seconds from 0 to 1000000");
            if (s < 0) throw ScenarioError{"wait: seconds must not be negative"};
            // Comes before the conversion below, which is undefined for a double that does not fit
            // the integer.
            if (s > kLongestWait) throw ScenarioError{"wait: expected seconds from 0 to 1000000, got \"" + w[0] + "\""};
            // Rounds up to whole frames: a quotient of 2.5 runs 3. The small subtraction absorbs
            // rounding error, so that 3.0000000000000004 runs 3 frames and not 4. `wait 0` runs
            // none.
            runFrames(static_cast<long long>(std::ceil(s / game_.options().frameTime - 1e-9)));
        } else if (v == "load") {
            expectWords(w, 1, "load NAME|INDEX");
            SceneManager& scenes = engine().system<SceneManager>();
            // An unknown scene is reported at this line; a failure of the load itself shows only
            // in `runFrames`, while later commands run frames.
            if (Result<SceneManager::Located> known = scenes.locate(c.rest); !known) throw ScenarioError{known.message()};
            // The start scene is up by now (a load also starts it): this load runs in
            // the background, as the game's own do.
            scenes.LoadSceneAsync(c.rest);
        } else if (v == "press") {
            // Takes the whole rest of the line, since object names may hold spaces.
            if (c.rest.empty()) throw ScenarioError{"usage: press NAME"};
            press(c.rest);
        } else if (v == "key") {
            expectWords(w, 2, "key NAME down|up");
            auto key = keyFromName(w[0]);
            if (!key) throw ScenarioError{"unknown key \"" + w[0] + "\""};
            if (w[1] != "down" && w[1] != "up") throw ScenarioError{"usage: key NAME down|up"};
            bool down = w[1] == "down";
            // The key is copied out of the optional, as the lambda runs after this function has
            // returned.
            engine().atNextFrame([this, k = *key, down] { engine().system<Input>().keyEvent(k, down); });
        } else if (v == "pointer") {
            pointer(w);
        } else if (v == "gamepad") {
            gamepad(w);
        } else if (v == "stick") {
            expectWords(w, 2, "stick X Y");
            Vec2 s = point(w[0], w[1]);
            // `stick 0 0` passes no position at all instead of a zero vector; other pairs are
            // passed as they are.
            engine().atNextFrame([this, s] {
                engine().system<Input>().stickEvent(s == Vec2(0) ? std::nullopt : std::optional<Vec2>(s));
            });
        } else if (v == "touch") {
            expectWords(w, 4, "touch ID down|move|up|cancel X Y");
            int id = number<int>(w[0], "a touch id");
            std::optional<TouchPhase> phase = touchPhaseFromWord(w[1]);
            if (!phase) throw ScenarioError{"usage: touch ID down|move|up|cancel X Y"};
            Vec2 p = point(w[2], w[3]);
            engine().atNextFrame([this, id, phase = *phase, p] { engine().system<Input>().touchEvent(id, phase, p); });
        } else if (v == "store") {
            expectWords(w, 2, "store KEY INT");
            // Acts at once, so that progress given in the prelude is in place when the start scene
            // is made.
            engine().store().set(w[0], number<int>(w[1], "an integer"));
        } else if (v == "set") {
            setField(c.rest);
        } else if (v == "setstatic") {
            // The class and field hold no spaces but the JSON value may, so only the first space
            // separates.
            std::size_t sp = c.rest.find(' ');
            if (sp == std::string::npos) throw ScenarioError{"usage: setstatic Class.field VALUE"};
            Status set = Statics::set(c.rest.substr(0, sp), parseJsonValue(trim(c.rest.substr(sp + 1)), "VALUE"));
            if (!set) throw ScenarioError{set.message()};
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
            // `t` holds no value until `parseIsoTime` succeeds; the throw keeps it from being read
            // before that.
            if (!parseIsoTime(w[0], t)) throw ScenarioError{"expected a time like 2026-01-01T12:00:00, got \"" + w[0] + "\""};
            engine().system<Platform>().setLocalNow(t);
        } else if (v == "device") {
            expectWords(w, 1, "device handheld|desktop");
            // Needed because the choice below would take any other word for "desktop".
            if (w[0] != "handheld" && w[0] != "desktop") throw ScenarioError{"usage: device handheld|desktop"};
            engine().system<Platform>().deviceType = w[0] == "handheld" ? DeviceType::Handheld : DeviceType::Desktop;
        } else if (v == "screen") {
            expectWords(w, 3, "screen W H window|full");
            if (w[2] != "window" && w[2] != "full") throw ScenarioError{"usage: screen W H window|full"};
            engine().system<Platform>().SetResolution(number<int>(w[0], "a width"), number<int>(w[1], "a height"),
                                                      w[2] == "full");
        } else if (v == "desktop") {
            expectWords(w, 2, "desktop W H");
            Platform& platform = engine().system<Platform>();
            platform.desktopWidth = number<int>(w[0], "a width");
            platform.desktopHeight = number<int>(w[1], "a height");
        } else if (v == "focus") {
            expectWords(w, 1, "focus true|false");
            // In the prelude this sets only the platform's flag, as a launch value. Once the start
            // scene is up, the engine is told of the change as well; `pause` works the same way.
            bool f = boolWord(w[0]);
            engine().system<Platform>().hasFocus = f;
            if (started_) engine().applicationFocus(f);
        } else if (v == "pause") {
            expectWords(w, 1, "pause true|false");
            bool p = boolWord(w[0]);
            engine().system<Platform>().paused = p;
            if (started_) engine().applicationPause(p);
        } else if (v == "scene") {
            if (c.rest.empty()) throw ScenarioError{"usage: scene NAME|INDEX|FILE"};
            game_.setStartScene(c.rest);
        } else if (v == "seed") {
            expectWords(w, 1, "seed N");
            // An unsigned 64-bit value: a minus sign is refused. `parse` has made sure that the
            // seed comes before the start scene.
            engine().random.setSeed(number<std::uint64_t>(w[0], "a seed"));
        } else if (v == "ads") {
            adsCommand(engine().system<Services>().ads(), w);
        } else if (v == "consent") {
            consentCommand(engine().system<Services>().ads(), w, started_);
        } else if (v == "dump") {
            // Without a name the dump goes where the run's dump goes, or to standard output when
            // there is no such file. A name is taken from `rest`, so a path may hold spaces.
            writeDump(w.empty() ? dumpFile_ : std::optional<std::filesystem::path>(c.rest));
        }
    }

    // "pointer X Y" moves the mouse; "pointer BUTTON down|up" presses or lets go.
    void pointer(const std::vector<std::string>& w) {
        const char* usage = "pointer X Y | pointer left|right|middle down|up";
        expectWords(w, 2, usage);
        // Both forms have two words, so the first one decides: a button's name, or else a
        // coordinate.
        if (std::optional<MouseButton> button = mouseButtonFromWord(w[0])) {
            if (w[1] != "down" && w[1] != "up") throw ScenarioError{std::string("usage: ") + usage};
            engine().atNextFrame([this, b = *button, down = w[1] == "down"] {
                engine().system<Input>().pointerButtonEvent(b, down);
            });
            return;
        }
        Vec2 p = point(w[0], w[1]);
        engine().atNextFrame([this, p] { engine().system<Input>().pointerMoveEvent(p); });
    }

    // "gamepad connected true|false", "gamepad BUTTON down|up", "gamepad left|right X Y".
    void gamepad(const std::vector<std::string>& w) {
        const char* usage = "gamepad connected true|false | gamepad South|East|West|North|Start|Back down|up | "
                            "gamepad left|right X Y";
        // Must come before the first look at `w[0]`.
        if (w.empty()) throw ScenarioError{std::string("usage: ") + usage};
        if (w[0] == "connected") {
            expectWords(w, 2, usage);
            // `boolWord` runs now, while the lambda is made, so a bad word is reported at this
            // command's line and not from inside a later frame.
            engine().atNextFrame([this, on = boolWord(w[1])] { engine().system<Gamepad>().connected(on); });
        } else if (w[0] == "left" || w[0] == "right") {
            expectWords(w, 3, usage);
            Vec2 p = point(w[1], w[2]);
            engine().atNextFrame([this, p, left = w[0] == "left"] {
                Gamepad& pad = engine().system<Gamepad>();
                if (left) pad.leftStickEvent(p);
                else pad.rightStickEvent(p);
            });
        } else {
            expectWords(w, 2, usage);
            // The argument only selects the enum. The names stand in enum order, so the position
            // found below is the button's value; `Recorder::gamepadButton` indexes the same list
            // the other way.
            std::span<const std::string_view> names = enumNames(GamepadButton{});
            auto named = std::find(names.begin(), names.end(), w[0]);
            if (named == names.end()) throw ScenarioError{"unknown game controller button \"" + w[0] + "\""};
            if (w[1] != "down" && w[1] != "up") throw ScenarioError{std::string("usage: ") + usage};
            engine().atNextFrame([this, b = static_cast<GamepadButton>(named - names.begin()), down = w[1] == "down"] {
                engine().system<Gamepad>().buttonEvent(b, down);
            });
        }
    }

    void press(const std::string& name) {
        // The text is tried as a name first and then as a path through the loaded scenes.
        GameObject* g = GameObject::Find(name);
        if (!g) g = objectAt(name);
        if (!g) throw ScenarioError{"press: no object \"" + name + "\""};
        if (!g->activeInHierarchy()) throw ScenarioError{"press: \"" + name + "\" is inactive"};
        Pressable* button = nullptr;
        // Takes the first component that is a `Pressable`. A failed cast sets `button` to null, so
        // it ends null when there is none.
        for (const auto& comp : g->components())
            if ((button = dynamic_cast<Pressable*>(comp.get()))) break;
        if (!button) throw ScenarioError{"press: \"" + name + "\" has no button"};
        // The press waits for the next frame and the object may be gone by then, so a `Ref` is
        // kept instead of the plain pointer.
        Ref<Component> ref(dynamic_cast<Component*>(button));
        engine().atNextFrame([this, ref, name] {
            auto* b = dynamic_cast<Pressable*>(ref.get());
            if (!b) return;
            // Checked in the frame itself, as the state may have changed since the command. From
            // here on a press that cannot happen is only a warning, and the exit code stays as it
            // is.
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
        // The address is resolved before the value is parsed, so when both are wrong the address
        // is the one reported.
        auto [comp, field] = member(address);
        // An empty string from `setComponentField` means success.
        if (std::string error = setComponentField(engine(), *comp, field, parseJsonValue(text, "VALUE")); !error.empty())
            throw ScenarioError{error};
    }

    void callOperation(const std::string& rest) {
        auto [address, text] = splitAddress(rest, "call PATH:Component.operation [ARGS]");
        // No text means an empty list. A single argument still needs its brackets: [3], not 3.
        json args = text.empty() ? json::array() : parseJsonValue(text, "ARGS");
        if (!args.is_array()) throw ScenarioError{"ARGS must be a JSON array"};
        auto [comp, name] = member(address);
        const MethodInfo* m = comp->classInfo().findMethod(name);
        if (!m) throw ScenarioError{comp->classInfo().name + " has no operation \"" + name + "\""};
        // The count must match exactly; a parameter cannot be left out.
        if (args.size() != m->params.size())
            throw ScenarioError{"\"" + name + "\" takes " + std::to_string(m->params.size()) + " argument(s)"};
        std::vector<Value> values;
        // Gathered once for all the arguments, from the scenes loaded now.
        std::vector<GameObject*> roots = loadedSceneRoots(engine());
        for (std::size_t i = 0; i < args.size(); ++i) {
            Result<Value> v = jsonToValue(args[i], m->params[i], roots, nullptr);
            if (!v) throw ScenarioError{"argument " + std::to_string(i + 1) + " of \"" + name + "\": " + v.message()};
            values.push_back(std::move(*v));
        }
        // Called at once, unlike `press`. All the arguments are converted by then, so a bad one
        // leaves the operation uncalled.
        m->call(*comp, values);
    }

    void writeDump(const std::optional<std::filesystem::path>& file) {
        if (!file) {
            std::cout << dumpState(engine()).dump(1) << "\n";
            return;
        }
        // The `hound::` is needed because this method's own name hides the free function.
        if (std::string error; !hound::writeDump(engine(), *file, error)) throw ScenarioError{error};
    }

    Game& game_;
    std::optional<std::filesystem::path> dumpFile_;
    // The line of the last command begun, for error messages.
    int line_ = 0;
    // True once the start scene is made; changes what `focus`, `pause` and `consent` do.
    bool started_ = false;
};

}  // namespace

// Stops at the first bad line and returns its message, so a misspelt verb at the end fails before
// anything has run. Oddities that can be worked around become warnings in the result.
Result<Scenario> Scenario::parse(const std::string& text) {
    Scenario s;
    std::string_view body = text;
    std::string_view first = body.substr(0, body.find('\n'));
    // The mark must be followed by a space or the end of the line, so a longer word that begins
    // the same way makes no recording. The line stays in `body`, so it is counted, and it has to
    // read as a comment in the loop below.
    const bool recording = first.starts_with(kRecordingMark) &&
                           (first.size() == kRecordingMark.size() || first[kRecordingMark.size()] == ' ');
    if (recording) {
        std::string version = trim(std::string(first.substr(kRecordingMark.size())));
        // Compared as text, so a missing version is refused just like a different one.
        if (version != std::to_string(kRecordingVersion)) {
            return Status::invalid("this is a recording of version \"" + version + "\"; this game replays version " +
                                   std::to_string(kRecordingVersion) + " only");
        }
        // Lines are written whole and flushed each frame, so only a crash while one
        // was being written leaves it without its end.
        if (!body.empty() && body.back() != '\n') {
            // A cut line can still look valid: "frame 0.016" cut to "frame 0.0" would replay a
            // wrong length. Of "frame 0.01\nframe 0.0" the first line is kept, and the one newline
            // left gives 2 as the number of the dropped line.
            std::size_t cut = body.rfind('\n');
            body = cut == std::string_view::npos ? std::string_view() : body.substr(0, cut + 1);
            int line = static_cast<int>(std::count(body.begin(), body.end(), '\n')) + 1;
            s.warnings.push_back("scenario:" + std::to_string(line) +
                                 ": the recording's last line was cut short while it was written; it is left out");
        }
    }
    std::istringstream in{std::string(body)};
    int n = 0;
    bool advanced = false;
    for (std::string line; std::getline(in, line);) {
        // Counts blank and comment lines too, so that the numbers match the file as an editor
        // shows it.
        ++n;
        // '#' starts a comment, except inside a quoted JSON string.
        bool quoted = false;
        // In `set A:B.c "#1" # note` the first # lies between quotes and stays; the second cuts
        // the line. A quote right after a backslash does not open or close a string.
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"' && (i == 0 || line[i - 1] != '\\')) quoted = !quoted;
            if (line[i] == '#' && !quoted) {
                line.erase(i);
                break;
            }
        }
        // Also takes off the carriage return of a file with Windows line ends.
        line = trim(line);
        if (line.empty()) continue;
        std::size_t sp = line.find_first_of(" \t");
        // A line without a space or tab is all verb, and its rest is empty.
        ScenarioCommand c{n, line.substr(0, sp), sp == std::string::npos ? "" : trim(line.substr(sp))};
        if (std::find(std::begin(kVerbs), std::end(kVerbs), c.verb) == std::end(kVerbs)) {
            return Status::invalid("scenario:" + std::to_string(n) + ": unknown command \"" + escaped(c.verb) + "\"");
        }
        if (preludeOnly(c.verb) && advanced) {
            return Status::invalid("scenario:" + std::to_string(n) + ": \"" + c.verb +
                                   "\" is a launch value: put it before the first frames, frame, wait or load");
        }
        // Updated after the check above, which must see only the commands before this one.
        advanced = advanced || advancesTime(c.verb);
        // Kept here as well as in the commands, so the scene is known before any of them runs.
        // With several `scene` lines the last one wins.
        if (c.verb == "scene") s.startScene = c.rest;
        s.commands.push_back(std::move(c));
    }
    // Only for recordings: a plain scenario without a `dump` runs as it is written.
    if (recording && (s.commands.empty() || s.commands.back().verb != "dump")) {
        // The session did not end cleanly: what it reached is still worth seeing.
        s.warnings.push_back("the recording ends without its dump (the game did not end cleanly): it replays as far "
                             "as it goes and the state there is dumped");
        // Numbered one past the last line read, which is what an error from writing this dump will
        // name.
        s.commands.push_back({n + 1, "dump", ""});
    }
    return s;
}

// Returns the exit code of `Runner::run`. The start scene must not be made yet, since `run` makes
// it, and the scenario's warnings are left for the caller to show.
int runScenario(Game& game, const Scenario& scenario, const std::optional<std::filesystem::path>& dumpFile) {
    Runner runner(game, dumpFile);
    return runner.run(scenario);
}

}  // namespace hound
