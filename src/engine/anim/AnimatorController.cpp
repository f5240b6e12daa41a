/*
 * Reads an animator controller from JSON and finds its states and parameters by name or by id.
 * load() parses the file into a json tree, and a Parser walks that tree once, filling an
 * AnimatorController section by section. The order of the sections matters: clips resolve against
 * the model, blends and conditions against the parameters, transitions against the states, and a
 * lookup sees just what has been read so far. Names in the JSON become indices or clip pointers as
 * they are read. A problem the Parser finds is thrown as a LoadError that says where in the JSON
 * it lies.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/anim/Model.h"
#include "engine/core/Engine.h"
#include "engine/scene/BuildContext.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneBuilder.h"

namespace hound {

using nlohmann::json;

namespace {

// The state name that stands for "whatever state the animator is in".
constexpr std::string_view kAnyState = "Any State";

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Holds the half-built controller in out_ while its methods check and copy one section each. The
// `where` argument passed down grows with the depth, as in `states[2] "Run" clip`, and becomes the
// start of the error message.
class Parser {
public:
    // Keeps a reference to the tree, so the json must outlive the Parser.
    Parser(const json& root, std::string shown) : root_(root), shown_(std::move(shown)) {}

    // Works once per Parser, since the result is moved out at the end. When a check throws, the
    // half-built controller is freed with the Parser and the caller gets nothing.
    std::unique_ptr<AnimatorController> parse() {
        out_ = std::make_unique<AnimatorController>();
        if (!root_.is_object()) fail("", "expected an object, got " + describeJson(root_));
        keys(root_, "", {"model", "parameters", "states", "entry", "transitions"});
        // A const json must not be indexed with a key it lacks, so contains() comes first here and
        // for the other optional keys. The model is read before the states because clip() looks
        // plain clip names up in it.
        if (root_.contains("model")) model_ = &loadModel(root_["model"], "model");
        // Read before states and transitions: parameter() searches out_->parameters, and a blend
        // or condition read earlier would find its parameter unknown.
        if (root_.contains("parameters")) parameters(array(root_["parameters"], "parameters"));
        if (!root_.contains("states")) fail("", "no \"states\"");
        states(array(root_["states"], "states"));
        // An empty list is refused because entry, when the file gives none, stays 0 and must still
        // name a state.
        if (out_->states.empty()) fail("states", "a controller needs at least one state");
        if (root_.contains("entry")) out_->entry = state(root_["entry"], "entry", false);
        if (root_.contains("transitions")) transitions(array(root_["transitions"], "transitions"));
        return std::move(out_);
    }

private:
    // Being noreturn, it can stand at the end of a branch in a function that returns a value. An
    // empty `where` is left out together with its colon, which gives messages such as `fox.json:
    // no "states"`.
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw LoadError(shown_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    // Refuses misspelt keys, which would otherwise leave a default in place without a word:
    // "exittime" would go unread. The value must already be known to be an object.
    void keys(const json& object, const std::string& where, std::initializer_list<std::string_view> allowed) const {
        for (auto& [key, value] : object.items())
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) fail(where, "unknown key " + inQuotes(key));
    }

    // Hands back the same reference it was given, so the check can be wrapped round the value
    // where it is used; object() works the same way.
    const json& array(const json& j, const std::string& where) const {
        if (!j.is_array()) fail(where, "expected an array, got " + describeJson(j));
        return j;
    }

    const json& object(const json& j, const std::string& where) const {
        if (!j.is_object()) fail(where, "expected an object, got " + describeJson(j));
        return j;
    }

    std::string text(const json& j, const std::string& where) const {
        if (!j.is_string()) fail(where, "expected a string, got " + describeJson(j));
        return j.get<std::string>();
    }

    // Takes integers as well as fractions, so a file may write 2 or 2.5.
    float number(const json& j, const std::string& where) const {
        if (!j.is_number()) fail(where, "expected a number, got " + describeJson(j));
        return j.get<float>();
    }

    bool boolean(const json& j, const std::string& where) const {
        if (!j.is_boolean()) fail(where, "expected true or false, got " + describeJson(j));
        return j.get<bool>();
    }

    // Adds the place in the controller to the asset's own error, so the message names both. The
    // Parser keeps the address of the result in model_ and does not own it.
    const Model& loadModel(const json& j, const std::string& where) const {
        std::string path = text(j, where);
        try {
            return assets().load<Model>(path);
        } catch (const LoadError& e) {
            fail(where, e.what());
        }
    }

    // "walk" is a clip of the controller's model; "models/Fox.glb#walk" any model's.
    const AnimationClip* clip(const json& j, const std::string& where) const {
        std::string name = text(j, where);
        // The '#' alone decides: with it the name goes to the assets as it stands, without it the
        // name is searched for in the controller's own model. The pointer returned either way
        // belongs to the loaded asset, not to the controller.
        if (name.find('#') != std::string::npos) {
            const AnimationClip* c = nullptr;
            try {
                c = &assets().load<AnimationClip>(name);
            } catch (const LoadError& e) {
                fail(where, e.what());
            }
            // A clip of another model plays on this one's bones: each bone it moves must be there.
            if (model_)
                for (const ClipChannel& ch : c->channels())
                    if (ch.path != "." && model_->findNode(ch.path) < 0)
                        fail(where, "clip " + inQuotes(name) + " moves " + inQuotes(ch.path) + ", which " +
                                        inQuotes(model_->path()) + " has no node for");
            return c;
        }
        // A plain name needs model_, which is null when the file has no "model" key.
        if (!model_) fail(where, "clip " + inQuotes(name) + " names no model (give \"model\", or \"file.glb#" + name + "\")");
        const AnimationClip* c = model_->findClip(name);
        if (!c)
            fail(where, "model " + inQuotes(model_->path()) + " has no clip " + inQuotes(name) + " (clips: " + model_->clipNames() +
                            ")");
        return c;
    }

    // Adds each parameter only once it has passed its checks, so a parameter is compared with
    // those before it and its index in out_->parameters is its place in the file.
    void parameters(const json& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string where = "parameters[" + std::to_string(i) + "]";
            const json& p = object(list[i], where);
            keys(p, where, {"name", "type", "default"});
            AnimatorController::Parameter param;
            if (!p.contains("name")) fail(where, "no \"name\"");
            param.name = text(p["name"], where + " name");
            where += " " + inQuotes(param.name);
            param.id = Animator::StringToHash(param.name);
            // Ids must be unique as well as names, since findParameterById() returns the first
            // match and a second parameter of the same hash could not be reached through it. Equal
            // names also hash alike, so the name is compared first to give the plainer message.
            for (const auto& other : out_->parameters) {
                if (other.name == param.name) fail(where, "two parameters of that name");
                if (other.id == param.id) fail(where, "its hash is that of " + inQuotes(other.name) + ": rename one");
            }
            // A missing type becomes an empty string, matches none of the four names and ends in
            // the same error as a wrong one.
            std::string type = p.contains("type") ? text(p["type"], where + " type") : "";
            using T = AnimatorController::ParameterType;
            if (type == "float") param.type = T::Float;
            else if (type == "int") param.type = T::Int;
            else if (type == "bool") param.type = T::Bool;
            else if (type == "trigger") param.type = T::Trigger;
            else fail(where, "type: expected \"float\", \"int\", \"bool\" or \"trigger\"");
            if (p.contains("default")) {
                const json& d = p["default"];
                switch (param.type) {
                    case T::Float: param.defaultFloat = number(d, where + " default"); break;
                    case T::Int:
                        // nlohmann::json keeps 2 and 2.0 apart: 2 passes here, 2.0 counts as a
                        // float and is refused.
                        if (!d.is_number_integer()) fail(where + " default", "expected an integer, got " + describeJson(d));
                        param.defaultInt = d.get<int>();
                        break;
                    case T::Bool: param.defaultBool = boolean(d, where + " default"); break;
                    case T::Trigger: fail(where, "a trigger has no default: it starts unset");
                }
            }
            out_->parameters.push_back(std::move(param));
        }
    }

    // Runs over the list twice. The first pass settles names and ids and adds the states; the
    // second fills in the rest, using the same index for the JSON item and the state.
    void states(const json& list) {
        // Names first, so that the checks below can name clashes.
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string where = "states[" + std::to_string(i) + "]";
            const json& s = object(list[i], where);
            if (!s.contains("name")) fail(where, "no \"name\"");
            AnimatorController::State st;
            st.name = text(s["name"], where + " name");
            // The name is kept back for transitions: state() turns it into -1, so a real state
            // called that could not be told from it.
            if (st.name == kAnyState) fail(where, inQuotes(kAnyState) + " is the name of every state, not of one");
            st.id = Animator::StringToHash(st.name);
            // As with parameters, both the name and its hash must be new, because states are found
            // by either.
            for (const auto& other : out_->states) {
                if (other.name == st.name) fail(where + " " + inQuotes(st.name), "two states of that name");
                if (other.id == st.id) fail(where + " " + inQuotes(st.name), "its hash is that of " + inQuotes(other.name) + ": rename one");
            }
            out_->states.push_back(std::move(st));
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& s = list[i];
            // The reference holds through the iteration because this pass adds no states, and so
            // the vector does not move.
            AnimatorController::State& st = out_->states[i];
            std::string where = "states[" + std::to_string(i) + "] " + inQuotes(st.name);
            keys(s, where, {"name", "clip", "blend", "speed", "loop", "events"});
            // The two answers are equal when both keys are there and when neither is, so one
            // comparison refuses both cases.
            if (s.contains("clip") == s.contains("blend")) fail(where, "a state has either \"clip\" or \"blend\"");
            if (s.contains("clip")) st.clip = clip(s["clip"], where + " clip");
            if (s.contains("blend")) blend(st, object(s["blend"], where + " blend"), where + " blend");
            if (s.contains("speed")) {
                st.speed = number(s["speed"], where + " speed");
                // 0 is allowed and is the lowest speed; negative speeds are refused.
                if (st.speed < 0) fail(where + " speed", "a state plays forward: 0 or more");
            }
            if (s.contains("loop")) st.loop = boolean(s["loop"], where + " loop");
            if (s.contains("events")) {
                // event() reads the length of st.clip, which is null for a blend, so this test
                // must come before the events are read.
                if (!st.clip) fail(where + " events", "events belong to states with one clip");
                const json& events = array(s["events"], where + " events");
                for (std::size_t e = 0; e < events.size(); ++e) st.events.push_back(event(events[e], st, where + " events[" + std::to_string(e) + "]"));
                // Events may stand in any order in the file. The sort is stable, so two events at
                // 0.5 s keep the order in which they were written.
                std::stable_sort(st.events.begin(), st.events.end(),
                                 [](const auto& a, const auto& b) { return a.time < b.time; });
            }
        }
    }

    void blend(AnimatorController::State& st, const json& b, const std::string& where) {
        keys(b, where, {"parameter", "motions"});
        if (!b.contains("parameter")) fail(where, "no \"parameter\"");
        st.blendParameter = parameter(b["parameter"], where + " parameter");
        // The index comes from parameter(), which throws rather than return -1, so it can be used
        // without another test.
        if (out_->parameters[static_cast<std::size_t>(st.blendParameter)].type != AnimatorController::ParameterType::Float)
            fail(where + " parameter", "a blend follows a float parameter");
        if (!b.contains("motions")) fail(where, "no \"motions\"");
        const json& motions = array(b["motions"], where + " motions");
        if (motions.empty()) fail(where + " motions", "a blend needs at least one motion");
        for (std::size_t m = 0; m < motions.size(); ++m) {
            std::string at = where + " motions[" + std::to_string(m) + "]";
            const json& j = object(motions[m], at);
            keys(j, at, {"clip", "threshold"});
            if (!j.contains("clip") || !j.contains("threshold")) fail(at, "a motion has \"clip\" and \"threshold\"");
            AnimatorController::Motion motion{clip(j["clip"], at + " clip"), number(j["threshold"], at + " threshold")};
            // Strictly rising thresholds leave a gap above zero between neighbours. 0, 1.5, 4
            // passes; 0, 1.5, 1.5 fails at motions[2].
            if (!st.motions.empty() && motion.threshold <= st.motions.back().threshold)
                fail(at + " threshold", "thresholds go up from one motion to the next");
            st.motions.push_back(motion);
        }
    }

    // Needs st.clip to be set already, as states() makes sure. The time is in seconds of the clip,
    // with both ends allowed: a clip of 0.8 s takes 0 and 0.8 but not 0.9.
    AnimatorController::Event event(const json& j, const AnimatorController::State& st, const std::string& where) const {
        object(j, where);
        keys(j, where, {"time", "function", "arg"});
        if (!j.contains("time") || !j.contains("function")) fail(where, "an event has \"time\" and \"function\"");
        AnimatorController::Event e;
        e.time = number(j["time"], where + " time");
        if (e.time < 0 || e.time > st.clip->length())
            fail(where + " time", "outside the clip (0 to " + std::to_string(st.clip->length()) + " s)");
        e.function = text(j["function"], where + " function");
        if (j.contains("arg")) {
            const json& a = j["arg"];
            // The integer test must come before the number test, because is_number() is true for
            // integers too. So 3 is held as an int, 3.0 as a float.
            if (a.is_boolean()) e.arg = a.get<bool>();
            else if (a.is_number_integer()) e.arg = a.get<int>();
            else if (a.is_number()) e.arg = a.get<float>();
            else if (a.is_string()) e.arg = a.get<std::string>();
            else fail(where + " arg", "expected true, false, a number or a string, got " + describeJson(a));
        }
        return e;
    }

    // Gives the state's index, or -1 for "Any State" where the caller allows it. Only "from" does;
    // for "entry" and "to" that name falls through to the search and is reported as unknown, since
    // states() lets no state have it.
    int state(const json& j, const std::string& where, bool anyAllowed) const {
        std::string name = text(j, where);
        if (anyAllowed && name == kAnyState) return -1;
        int s = out_->findState(name);
        if (s < 0) fail(where, "unknown state " + inQuotes(name));
        return s;
    }

    int parameter(const json& j, const std::string& where) const {
        std::string name = text(j, where);
        int p = out_->findParameter(name);
        if (p < 0) fail(where, "unknown parameter " + inQuotes(name));
        return p;
    }

    // Needs the finished list of states, both to resolve "from" and "to" and to attach each
    // transition to the state it leaves.
    void transitions(const json& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string where = "transitions[" + std::to_string(i) + "]";
            const json& t = object(list[i], where);
            keys(t, where, {"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"});
            if (!t.contains("from") || !t.contains("to")) fail(where, "a transition has \"from\" and \"to\"");
            AnimatorController::Transition tr;
            tr.from = state(t["from"], where + " from", true);
            tr.to = state(t["to"], where + " to", false);
            if (t.contains("conditions")) {
                const json& conditions = array(t["conditions"], where + " conditions");
                for (std::size_t c = 0; c < conditions.size(); ++c)
                    tr.conditions.push_back(condition(conditions[c], where + " conditions[" + std::to_string(c) + "]"));
            }
            if (t.contains("exitTime")) {
                tr.exitTime = number(t["exitTime"], where + " exitTime");
                if (*tr.exitTime < 0) fail(where + " exitTime", "a normalized time of 0 or more");
            }
            // An empty "conditions" array counts as none. Without this test a transition with
            // neither would have nothing to wait for.
            if (tr.conditions.empty() && !tr.exitTime) fail(where, "a transition needs conditions or an exit time");
            if (t.contains("duration")) {
                tr.duration = number(t["duration"], where + " duration");
                if (tr.duration < 0) fail(where + " duration", "seconds, 0 or more");
            }
            if (t.contains("offset")) tr.offset = number(t["offset"], where + " offset");
            if (t.contains("canTransitionToSelf")) {
                // Refused for a transition from a named state even when the value is false, since
                // the key has a meaning just for those with from = -1.
                if (tr.from >= 0) fail(where + " canTransitionToSelf", "only for transitions from " + inQuotes(kAnyState));
                tr.canTransitionToSelf = boolean(t["canTransitionToSelf"], where + " canTransitionToSelf");
            }
            // The size before the push is the index the transition will get: with two already
            // stored, the third is number 2. Indices are used rather than pointers because they
            // stay right when the vector grows.
            int index = static_cast<int>(out_->transitions.size());
            if (tr.from < 0) out_->anyStateTransitions.push_back(index);
            else out_->states[static_cast<std::size_t>(tr.from)].transitions.push_back(index);
            out_->transitions.push_back(std::move(tr));
        }
    }

    // Turns one JSON condition into a test that suits its parameter's type, so the type has to be
    // looked up before the other keys are judged.
    AnimatorController::Condition condition(const json& j, const std::string& where) const {
        object(j, where);
        keys(j, where, {"parameter", "value", "greater", "less", "equals", "notEqual"});
        if (!j.contains("parameter")) fail(where, "no \"parameter\"");
        AnimatorController::Condition c;
        c.parameter = parameter(j["parameter"], where + " parameter");
        const AnimatorController::Parameter& p = out_->parameters[static_cast<std::size_t>(c.parameter)];
        using T = AnimatorController::ParameterType;
        using Test = AnimatorController::Test;
        // keys() has let through nothing but "parameter" and the test names, so whatever is there
        // besides "parameter" is a test. {"parameter": "speed", "greater": 0.1} has size 2 and one
        // test.
        std::size_t tests = j.size() - 1;
        // Returns the name of the one test present. It throws when there is not exactly one, or
        // when that one does not suit the type: "equals" on a float gets a message that lists
        // "greater" and "less".
        auto only = [&](std::initializer_list<const char*> allowed, const char* what) {
            if (tests != 1) fail(where, std::string("a condition on ") + what + " parameter " + inQuotes(p.name) + " has one test");
            for (const char* k : allowed)
                if (j.contains(k)) return std::string(k);
            std::string all;
            for (const char* k : allowed) {
                if (!all.empty()) all += ", ";
                all += inQuotes(k);
            }
            fail(where, std::string("a ") + what + " parameter is tested with " + all);
        };
        switch (p.type) {
            case T::Trigger:
                if (tests != 0) fail(where, "a trigger is tested by naming it alone");
                c.test = Test::TriggerSet;
                break;
            case T::Bool:
                // Called for its checks; the name it returns can only be "value".
                only({"value"}, "bool");
                c.test = Test::BoolIs;
                c.boolValue = boolean(j["value"], where + " value");
                break;
            case T::Float: {
                std::string k = only({"greater", "less"}, "float");
                // only() has returned one of the two names, so anything that is not "greater" is
                // "less".
                c.test = k == "greater" ? Test::Greater : Test::Less;
                c.value = number(j[k], where + " " + k);
                break;
            }
            case T::Int: {
                std::string k = only({"greater", "less", "equals", "notEqual"}, "int");
                c.test = k == "greater" ? Test::Greater : k == "less" ? Test::Less : k == "equals" ? Test::Equals : Test::NotEqual;
                if (!j[k].is_number_integer()) fail(where + " " + k, "expected an integer, got " + describeJson(j[k]));
                // Condition has one number field for both kinds, so the integer is stored as a
                // float.
                c.value = static_cast<float>(j[k].get<int>());
                break;
            }
        }
        return c;
    }

    const json& root_;
    std::string shown_;
    std::unique_ptr<AnimatorController> out_;
    const Model* model_ = nullptr;
};

}  // namespace

// The json tree lives in this function until parse() has returned, as the Parser's reference
// requires. shownName is what error messages call the file; `file` is where it is read from.
std::unique_ptr<AnimatorController> AnimatorController::load(const std::filesystem::path& file, std::string_view shownName) {
    json root = parseJsonFile(file.string(), std::string(shownName));
    return Parser(root, std::string(shownName)).parse();
}

// A linear search that returns an index into states, or -1. The Parser calls it while loading too,
// when it sees the states added so far.
int AnimatorController::findState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// At most one state of a loaded controller can match, because loading refuses two names with the
// same hash.
int AnimatorController::findStateById(int id) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].id == id) return static_cast<int>(i);
    return -1;
}

// Compares names exactly, letter case included, and gives an index into parameters or -1.
int AnimatorController::findParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Ids are as unique as names here, for the same reason as with states.
int AnimatorController::findParameterById(int id) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].id == id) return static_cast<int>(i);
    return -1;
}

// Ties the kind "controller" to its loader. The path the asset was asked for by serves as the
// shown name, so errors repeat it.
const AssetKind AnimatorController::kAssetKind{
    "controller", [](const std::filesystem::path& file, std::string_view path) -> std::unique_ptr<AssetBase> {
        return AnimatorController::load(file, path);
    }};

}  // namespace hound
