/*
 * Moves component fields between memory and scene JSON, and binds the names found there to live
 * objects. A class's fields drive whichever visitor they are given: Reader fills members from
 * JSON, Writer turns them back into JSON, and EmptyRequired looks for required references without
 * a live target. Reader cannot bind references and callbacks while objects are still being built,
 * so it queues them in the BuildContext with pointers to the members to fill.
 * BuildContext::resolve binds them afterwards, and emptyRequiredReference must wait until then.
 * Bad data throws a LoadError that starts with its place; jsonToValue returns a status instead.
 */
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Asset.h"
#include "engine/scene/BuildContext.h"
#include "engine/scene/Callback.h"
#include "engine/scene/JsonNumbers.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/Paths.h"
#include "engine/scene/Template.h"

namespace hound {

using nlohmann::json;

// Words the kind of a value for "expected ..., got ..." messages. Signed and unsigned integers are
// told apart by the JSON library but read the same here.
std::string describeJson(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        default: return "a value";
    }
}

// Keeps float noise out of the JSON: to_chars gives the fewest digits that read back as the same
// float, and those digits are parsed as a double. Widening 0.1f directly would print
// 0.10000000149011612; this way it prints 0.1.
json floatJson(float value) {
    char buf[32];
    // The shortest form of a float is well under 32 characters, which leaves room for the
    // terminator strtod needs.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    *end = '\0';
    double d = std::strtod(buf, nullptr);
    // Whole numbers print as integers; the range check comes first, as converting a
    // value beyond long long (or infinity, or NaN) is undefined.
    if (std::abs(d) < 1e15 && d == static_cast<double>(static_cast<long long>(d)))
        return static_cast<long long>(d) == 0 && std::signbit(d) ? json(0) : json(static_cast<long long>(d));
    // Fractions and values from 1e15 up stay doubles. The JSON library prints infinity and NaN as
    // null.
    return d;
}

namespace {

// Puts the place before the message, as in: Yard field "Speed": expected a number, got null. An
// empty or null field name adds nothing to the place.
[[noreturn]] void fail(const std::string& where, const char* field, const std::string& message) {
    std::string at = where;
    if (field && *field) at += (at.empty() ? "" : " ") + std::string("field \"") + field + "\"";
    throw LoadError(at + ": " + message);
}

std::string expected(const char* what, const json& j) { return std::string("expected ") + what + ", got " + describeJson(j); }

std::string outOfBounds(Bounds b, const json& j) {
    auto shown = [](double x) {
        // A whole bound prints without decimals: Bounds{0, 3} reads "from 0 to 3", where
        // std::to_string on the double would give 3.000000.
        return x == std::floor(x) && std::abs(x) < 1e15 ? std::to_string(static_cast<long long>(x))
                                                        : floatJson(static_cast<float>(x)).dump();
    };
    return "expected a value from " + shown(b.min) + " to " + shown(b.max) + ", got " + foundJson(j);
}

std::string leftEmpty(const RefField& ref) { return std::string("required reference left empty (") + ref.typeName + ")"; }

// Reads one value; `name` is the field (empty for list elements, whose position is
// already in `where`).
class Reader final : public FieldVisitor {
public:
    // Just one of `object` and `element` is set. With an object, fields are looked up by name;
    // with an element, that one value answers whatever name is asked for. Both are kept as
    // pointers, so the JSON must outlive the reader.
    Reader(const json* object, const json* element, BuildContext& ctx, GameObject* root, std::string where)
        : object_(object), element_(element), ctx_(ctx), root_(root), where_(std::move(where)) {}

    // Null means the key is absent, and each visit then leaves its member alone, so the value the
    // class started with stands. A key that is found is marked as used, which readFields relies on
    // to spot unknown fields.
    const json* take(const char* name) {
        if (element_) return element_;
        auto it = object_->find(name);
        if (it == object_->end()) return nullptr;
        used_.insert(name);
        return &*it;
    }
    const std::set<std::string>& used() const { return used_; }

    void visit(const char* name, bool& v) override {
        if (const json* j = take(name)) {
            if (!j->is_boolean()) fail(where_, name, expected("true or false", *j));
            v = j->get<bool>();
        }
    }
    void visit(const char* name, int& v, Bounds bounds) override {
        if (const json* j = take(name)) {
            // The test is on how the number is written: 3 passes, while 3.0 is parsed as a
            // floating-point number and refused.
            if (!j->is_number_integer()) fail(where_, name, expected("an integer", *j));
            std::optional<int> x = intFromJson(*j);
            if (!x) fail(where_, name, notAnInt(*j));
            if (!bounds.contains(*x)) fail(where_, name, outOfBounds(bounds, *j));
            // Stored only after the type, size and range checks, so a refused number leaves the
            // member as it was.
            v = *x;
        }
    }
    void visit(const char* name, float& v, Bounds bounds) override {
        if (const json* j = take(name)) {
            // Integers count as numbers, so a float field accepts 3 as well as 3.5.
            if (!j->is_number()) fail(where_, name, expected("a number", *j));
            std::optional<float> x = floatFromJson(*j);
            if (!x) fail(where_, name, notAFloat(*j));
            if (!bounds.contains(*x)) fail(where_, name, outOfBounds(bounds, *j));
            v = *x;
        }
    }
    void visit(const char* name, std::string& v) override {
        if (const json* j = take(name)) {
            if (!j->is_string()) fail(where_, name, expected("a string", *j));
            v = j->get<std::string>();
        }
    }
    // Shared by Vec2 and Vec3. The array must hold exactly N numbers. They are stored one by one,
    // so a bad third number throws with the first two already changed.
    template <int N, class V>
    void numbers(const char* name, V& v, const char* what) {
        if (const json* j = take(name)) {
            if (!j->is_array() || j->size() != N) fail(where_, name, expected(what, *j));
            for (int i = 0; i < N; ++i) {
                if (!(*j)[i].is_number()) fail(where_, name, expected(what, *j));
                std::optional<float> x = floatFromJson((*j)[i]);
                if (!x) fail(where_, name, notAFloat((*j)[i]));
                v[i] = *x;
            }
        }
    }
    void visit(const char* name, Vec2& v) override { numbers<2>(name, v, "[x, y]"); }
    void visit(const char* name, Vec3& v) override { numbers<3>(name, v, "[x, y, z]"); }
    void visit(const char* name, Color& c) override {
        if (const json* j = take(name)) {
            if (!j->is_array() || (j->size() != 3 && j->size() != 4)) fail(where_, name, expected("[r, g, b] or [r, g, b, a]", *j));
            // Alpha stays 1 when only three numbers are given: [1, 0, 0] becomes {1, 0, 0, 1}.
            // Collecting into a local array leaves the colour untouched if a number is bad.
            float rgba[4] = {1, 1, 1, 1};
            for (std::size_t i = 0; i < j->size(); ++i) {
                if (!(*j)[i].is_number()) fail(where_, name, expected("[r, g, b, a] numbers", *j));
                std::optional<float> x = floatFromJson((*j)[i]);
                if (!x) fail(where_, name, notAFloat((*j)[i]));
                rgba[i] = *x;
            }
            c = {rgba[0], rgba[1], rgba[2], rgba[3]};
        }
    }
    void visit(const char* name, RefField ref) override {
        if (const json* j = take(name)) {
            if (j->is_null()) {
                // An explicit null differs from an absent key: it empties the reference, so a
                // required one fails at once. An absent required key passes here and is left to
                // emptyRequiredReference.
                if (ref.required) fail(where_, name, leftEmpty(ref));
                *ref.handle = Handle{};
                return;
            }
            if (!j->is_string()) fail(where_, name, expected("a path or null", *j));
            // The target may not be built yet, so the path is queued with the address of the
            // handle. The member must not move or be freed before BuildContext::resolve has filled
            // it.
            ctx_.refs.push_back({ref.handle, j->get<std::string>(), ref, root_, fieldWhere(name)});
        }
    }
    void visit(const char* name, AssetField a) override {
        if (const json* j = take(name)) {
            // Null clears both the asset and its path, so the two keep agreeing.
            if (j->is_null()) {
                *a.asset = nullptr;
                a.path->clear();
                return;
            }
            if (!j->is_string()) fail(where_, name, expected(std::string("a ").append(a.kind->name).append(" path").c_str(), *j));
            // The loader's own error is thrown again with the field's place in front.
            try {
                *a.asset = &ctx_.assets->load(*a.kind, j->get<std::string>());
            } catch (const LoadError& e) {
                fail(where_, name, e.what());
            }
            *a.path = j->get<std::string>();
            // Kinds are told apart by address, not by name. Templates are also listed in the
            // context, so the build has a record of those its fields name.
            if (a.kind == &Template::kAssetKind) ctx_.templates.push_back(static_cast<const Template*>(*a.asset));
        }
    }
    void visit(const char* name, EnumField e) override {
        if (const json* j = take(name)) {
            if (!j->is_string()) fail(where_, name, expected("a name", *j));
            std::string s = j->get<std::string>();
            for (std::size_t i = 0; i < e.names.size(); ++i)
                if (e.names[i] == s) {
                    // The position in the name list becomes the enumerator's value, so the names
                    // must follow the enumerators from 0 without gaps. With names {"Low", "High"},
                    // "High" stores 1.
                    e.set(e.value, static_cast<int>(i));
                    return;
                }
            std::string all;
            for (auto n : e.names) {
                if (!all.empty()) all += ", ";
                all += n;
            }
            // Reached only when no name matched; the message lists the accepted ones.
            fail(where_, name, "unknown value \"" + s + "\" (one of: " + all + ")");
        }
    }
    void visit(const char* name, ListField l) override {
        if (const json* j = take(name)) {
            if (!j->is_array()) fail(where_, name, expected("an array", *j));
            // Sized once, before any element is read: elements may queue pointers to themselves,
            // and a later resize could move them. An empty array empties the list.
            l.resize(l.list, j->size());
            for (std::size_t i = 0; i < j->size(); ++i) {
                // Each element gets its own reader with the index in its place, such as field
                // "Dogs"[2], since the element itself is visited under an empty name.
                Reader element(nullptr, &(*j)[i], ctx_, root_, fieldWhere(name) + "[" + std::to_string(i) + "]");
                l.visitElement(l.list, i, element);
            }
        }
    }
    void visit(const char* name, RecordField r) override {
        if (const json* j = take(name)) {
            if (!j->is_object()) fail(where_, name, expected("an object", *j));
            // The record gets a reader and a set of used keys of its own, so an unknown key inside
            // it is reported at the record's place.
            readFields(r.visit, r.record, *j, ctx_, root_, fieldWhere(name));
        }
    }
    void visit(const char* name, std::vector<Callback>& callbacks) override {
        if (const json* j = take(name)) {
            if (!j->is_array()) fail(where_, name, expected("an array of {target, method, arg}", *j));
            // Sized before the loop for the same reason as other lists: the queue below keeps a
            // pointer to each callback.
            callbacks.resize(j->size());
            for (std::size_t i = 0; i < j->size(); ++i) {
                const json& c = (*j)[i];
                std::string at = fieldWhere(name) + "[" + std::to_string(i) + "]";
                // Both names must be strings, so unlike a reference field a callback cannot have a
                // null target.
                if (!c.is_object() || !c.contains("target") || !c["target"].is_string() || !c.contains("method") ||
                    !c["method"].is_string())
                    fail(at, nullptr, "expected {\"target\": \"PATH:Component\", \"method\": \"Name\"}");
                // A misspelt "arg" would otherwise pass as a callback without an argument.
                for (auto& [k, v] : c.items())
                    if (k != "target" && k != "method" && k != "arg") fail(at, nullptr, "unknown key \"" + k + "\"");
                callbacks[i].method = c["method"].get<std::string>();
                // Kept as raw JSON, because the type to convert it to is known only once resolve
                // has found the method.
                std::optional<json> arg;
                if (c.contains("arg")) arg = c["arg"];
                ctx_.callbacks.push_back({&callbacks[i], c["target"].get<std::string>(), arg, root_, at});
            }
        }
    }

private:
    // Adds the field to the place for errors that are raised later or deeper. Places chain: a
    // record in a list gives field "Levels"[2] field "Title". An empty name, as list elements
    // have, returns the place unchanged.
    std::string fieldWhere(const char* name) const {
        if (!name || !*name) return where_;
        return where_ + (where_.empty() ? "" : " ") + "field \"" + name + "\"";
    }

    const json* object_;
    const json* element_;
    BuildContext& ctx_;
    GameObject* root_;
    std::string where_;
    // Keys of the object that some field has asked for and found.
    std::set<std::string> used_;
};

// The reverse of Reader: turns each visited member into JSON, under its name in an object or, for
// a list element, as the whole of `out`.
class Writer final : public FieldVisitor {
public:
    explicit Writer(json& out, bool element = false) : out_(out), element_(element) {}

    // For a list element the name is empty and must not become a key, so the value replaces the
    // output itself.
    void put(const char* name, json v) {
        if (element_)
            out_ = std::move(v);
        else
            out_[name] = std::move(v);
    }
    void visit(const char* n, bool& v) override { put(n, v); }
    void visit(const char* n, int& v, Bounds) override { put(n, v); }
    // Floats go through floatJson here and in the vectors and colours, so they are written with
    // their shortest digits.
    void visit(const char* n, float& v, Bounds) override { put(n, floatJson(v)); }
    void visit(const char* n, std::string& v) override { put(n, v); }
    void visit(const char* n, Vec2& v) override { put(n, json::array({floatJson(v.x), floatJson(v.y)})); }
    void visit(const char* n, Vec3& v) override {
        put(n, json::array({floatJson(v.x), floatJson(v.y), floatJson(v.z)}));
    }
    void visit(const char* n, Color& c) override {
        put(n, json::array({floatJson(c.r), floatJson(c.g), floatJson(c.b), floatJson(c.a)}));
    }
    void visit(const char* n, RefField r) override {
        // A handle that no longer resolves to an object is written as null, just like an empty
        // one.
        Object* o = handleTable().resolve(*r.handle);
        if (!o) return put(n, nullptr);
        if (auto* g = dynamic_cast<GameObject*>(o)) return put(n, objectPath(*g));
        if (auto* c = dynamic_cast<Component*>(o)) return put(n, componentPath(*c));
        put(n, nullptr);
    }
    void visit(const char* n, AssetField a) override {
        put(n, *a.asset ? json((*a.asset)->path()) : json(nullptr));
    }
    void visit(const char* n, EnumField e) override {
        int i = e.get(e.value);
        // A value outside the name list is written as its number. The sign is tested before the
        // cast, since a negative value would turn into a huge index.
        put(n, i >= 0 && static_cast<std::size_t>(i) < e.names.size() ? json(std::string(e.names[static_cast<std::size_t>(i)])) : json(i));
    }
    void visit(const char* n, ListField l) override {
        json arr = json::array();
        // The size is read once; visiting must not change the list.
        for (std::size_t i = 0, size = l.size(l.list); i < size; ++i) {
            json e;
            // The nested writer fills `e` directly, so an element can be a plain value, a record
            // or another list.
            Writer w(e, true);
            l.visitElement(l.list, i, w);
            arr.push_back(std::move(e));
        }
        put(n, std::move(arr));
    }
    void visit(const char* n, RecordField r) override { put(n, writeFields(r.visit, r.record)); }
    void visit(const char* n, std::vector<Callback>& callbacks) override {
        json arr = json::array();
        for (const Callback& cb : callbacks) {
            json c;
            Component* t = cb.target.get();
            // A callback whose target is gone keeps its entry, with a null target, so the order
            // and number of callbacks still show.
            c["target"] = t ? json(componentPath(*t)) : json(nullptr);
            c["method"] = cb.method;
            arr.push_back(std::move(c));
        }
        put(n, std::move(arr));
    }

private:
    json& out_;
    bool element_;
};

// Finds the first required reference that is empty once a build has settled its
// references; `where_` is the field's place ("field \"Dogs\"[2]").
class EmptyRequired final : public FieldVisitor {
public:
    explicit EmptyRequired(std::string where = {}, bool element = false) : where_(std::move(where)), element_(element) {}
    const std::optional<std::string>& found() const { return found_; }

    // Only references can be marked required, so the plain kinds of field have nothing to check.
    void visit(const char*, bool&) override {}
    void visit(const char*, int&, Bounds) override {}
    void visit(const char*, float&, Bounds) override {}
    void visit(const char*, std::string&) override {}
    void visit(const char*, Vec2&) override {}
    void visit(const char*, Vec3&) override {}
    void visit(const char*, Color&) override {}
    void visit(const char*, AssetField) override {}
    void visit(const char*, EnumField) override {}
    void visit(const char*, std::vector<Callback>&) override {}
    void visit(const char* name, RefField ref) override {
        // Asks whether the handle leads to an object, not whether it was ever set, so a target
        // since destroyed counts as empty too. The first find is kept and later fields are
        // skipped.
        if (!found_ && ref.required && !handleTable().resolve(*ref.handle)) found_ = at(name) + ": " + leftEmpty(ref);
    }
    // Stops at the first empty element. A list with no elements passes even when marked required,
    // as there is no element to fail.
    void visit(const char* name, ListField l) override {
        for (std::size_t i = 0, size = l.size(l.list); i < size && !found_; ++i) {
            EmptyRequired element(at(name) + "[" + std::to_string(i) + "]", true);
            l.visitElement(l.list, i, element);
            found_ = element.found();
        }
    }
    void visit(const char* name, RecordField r) override {
        if (found_) return;
        // Made as a non-element visitor even inside a list, so the record's field names are added
        // after the index.
        EmptyRequired inner(at(name));
        r.visit(r.record, inner);
        found_ = inner.found();
    }

private:
    // An element's place already ends in its index, so its empty name is left out.
    std::string at(const char* name) const {
        if (element_) return where_;
        return where_ + (where_.empty() ? "" : " ") + "field \"" + name + "\"";
    }

    std::string where_;
    bool element_;
    std::optional<std::string> found_;
};

}  // namespace

// Reads the object's keys into the target's fields, then refuses each key that no field asked for,
// so a misspelt name is an error and not a default kept in silence. A field that `visit` skips
// therefore makes its key unknown. `ignoredKeys` are let through for the caller to deal with.
void readFields(void (*visit)(void*, FieldVisitor&), void* target, const json& object, BuildContext& ctx,
                GameObject* root, const std::string& where, const std::vector<std::string>& ignoredKeys) {
    if (!object.is_object()) throw LoadError(where + ": " + expected("an object", object));
    Reader reader(&object, nullptr, ctx, root, where);
    visit(target, reader);
    for (auto& [key, value] : object.items()) {
        if (reader.used().count(key)) continue;
        bool ignored = false;
        for (const std::string& k : ignoredKeys) ignored = ignored || k == key;
        if (!ignored) throw LoadError(where + ": unknown field \"" + key + "\"");
    }
}

// Returns the place and message of the first required reference without a target, or nothing when
// all are filled. Call it after BuildContext::resolve: before that, queued references still have
// empty handles and would be reported.
std::optional<std::string> emptyRequiredReference(Component& component) {
    EmptyRequired check;
    component.fields(check);
    return check.found();
}

json writeFields(void (*visit)(void*, FieldVisitor&), void* target) {
    // Starts as an object, so a type without fields gives {} and not null.
    json out = json::object();
    Writer writer(out);
    visit(target, writer);
    return out;
}

// Converts an argument to the declared type of a parameter. A value of the wrong JSON kind breaks
// out of the switch to the shared message at the end; one of the right kind that is out of range
// or names nothing returns its own message. Paths start at `root` when it is given, otherwise at
// `roots`.
Result<Value> jsonToValue(const json& j, ValueType type, const std::vector<GameObject*>& roots, GameObject* root) {
    auto objectAt = [&](const std::string& path) {
        return root ? findByPath(*root, path) : findByPath(roots, path);
    };
    switch (type) {
        case ValueType::Bool:
            if (!j.is_boolean()) break;
            return Value(j.get<bool>());
        case ValueType::Int: {
            if (!j.is_number_integer()) break;
            std::optional<int> x = intFromJson(j);
            if (!x) return Status::invalid(notAnInt(j));
            return Value(*x);
        }
        case ValueType::Float: {
            // A whole number suits a Float parameter, so 3 is accepted here, while the Int case
            // above refuses 3.5.
            if (!j.is_number()) break;
            std::optional<float> x = floatFromJson(j);
            if (!x) return Status::invalid(notAFloat(j));
            return Value(*x);
        }
        case ValueType::String:
            if (!j.is_string()) break;
            return Value(j.get<std::string>());
        case ValueType::GameObjectRef: {
            // Null is a valid argument and gives an empty reference; only a path that leads
            // nowhere is an error.
            if (j.is_null()) return Value(Ref<GameObject>());
            if (!j.is_string()) break;
            GameObject* g = objectAt(j.get<std::string>());
            if (!g) return Status::missing("no object \"" + j.get<std::string>() + "\"");
            return Value(Ref<GameObject>(g));
        }
        case ValueType::ComponentRef: {
            if (j.is_null()) return Value(Ref<Component>());
            if (!j.is_string()) break;
            // "HUD/Canvas:GraphicsControls" splits into the object path HUD/Canvas and the
            // component GraphicsControls. A path that does not split, a missing object and a
            // missing component all end in the same message.
            auto addr = splitComponentPath(j.get<std::string>());
            GameObject* g = addr ? objectAt(std::string(addr->objectPath)) : nullptr;
            Component* c = g ? findComponent(*g, addr->component) : nullptr;
            if (!c) return Status::missing("no component \"" + j.get<std::string>() + "\"");
            return Value(Ref<Component>(c));
        }
    }
    return Status::invalid(std::string("expected ") + valueTypeName(type) + ", got " + describeJson(j));
}

// Worded to follow "expected" in a message, so these are phrases and not type names.
const char* valueTypeName(ValueType t) {
    switch (t) {
        case ValueType::Bool: return "true or false";
        case ValueType::Int: return "an integer";
        case ValueType::Float: return "a number";
        case ValueType::String: return "a string";
        case ValueType::GameObjectRef: return "an object path";
        case ValueType::ComponentRef: return "a component path";
    }
    return "a value";
}

// Binds what Reader queued, and must run once every object the paths may name exists. References
// come first, then callbacks. The first failure throws, leaving earlier entries bound and the
// queues uncleared, so the caller should drop the whole build.
void BuildContext::resolve() {
    for (PendingRef& r : refs) {
        // A reference queued with a root is looked up below that object; without one, the search
        // starts from the scene roots.
        auto objectAt = [&](std::string_view path) {
            return r.root ? findByPath(*r.root, path) : findByPath(sceneRoots, path);
        };
        Object* target = nullptr;
        if (r.field.toGameObject) {
            target = objectAt(r.path);
            if (!target) throw LoadError(r.where + ": dangling reference \"" + r.path + "\" (no such object)");
        } else {
            // The steps fail one by one so that the message can say whether the path's form, the
            // object or the component is wrong.
            auto addr = splitComponentPath(r.path);
            if (!addr)
                throw LoadError(r.where + ": \"" + r.path + "\" is not a component reference (PATH:" +
                                r.field.typeName + ")");
            GameObject* g = objectAt(addr->objectPath);
            if (!g)
                throw LoadError(r.where + ": dangling reference \"" + r.path + "\" (no object \"" +
                                std::string(addr->objectPath) + "\")");
            target = findComponent(*g, addr->component);
            if (!target)
                throw LoadError(r.where + ": dangling reference \"" + r.path + "\" (the object has no " +
                                std::string(addr->component) + ")");
        }
        // The path names a component of its own choosing, which may not be the class the field
        // holds, so the object found is tested before its handle is stored.
        if (!r.field.accepts(target))
            throw LoadError(r.where + ": \"" + r.path + "\" is not a " + r.field.typeName);
        *r.slot = target->handle();
    }
    // The entries point into members, so they are dropped once used; another resolve binds only
    // what has been queued since.
    refs.clear();
    for (PendingCallback& p : callbacks) {
        auto addr = splitComponentPath(p.target);
        GameObject* g = addr ? (p.root ? findByPath(*p.root, addr->objectPath) : findByPath(sceneRoots, addr->objectPath))
                             : nullptr;
        Component* c = g ? findComponent(*g, addr->component) : nullptr;
        if (!c) throw LoadError(p.where + ": dangling reference \"" + p.target + "\" (no such component)");
        // Looked up on the class of the component found, so the same method name may mean a
        // different operation on another target.
        const MethodInfo* m = c->classInfo().findMethod(p.callback->method);
        if (!m)
            throw LoadError(p.where + ": " + c->classInfo().name + " has no operation \"" + p.callback->method + "\"");
        // A callback carries one argument at most: the method must take one parameter when "arg"
        // is present and none when it is absent. An operation with two parameters cannot be bound.
        if (m->params.size() != (p.arg ? 1u : 0u))
            throw LoadError(p.where + ": operation \"" + m->name + "\" takes " + std::to_string(m->params.size()) +
                            " argument(s)");
        if (p.arg) {
            Result<Value> v = jsonToValue(*p.arg, m->params[0], sceneRoots, p.root);
            // The status code of the conversion is passed on with the message.
            if (!v) throw LoadError(p.where + ": argument of \"" + m->name + "\": " + v.message(), v.status().code());
            p.callback->arg = std::move(*v);
        }
        // Set last, after every check: a new callback that fails one keeps a null `resolved`,
        // which invoke skips.
        p.callback->target = Ref<Component>(c);
        p.callback->resolved = m;
    }
    callbacks.clear();
}

}  // namespace hound
