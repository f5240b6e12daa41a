#pragma once
#include <concepts>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/math.h"

namespace hound {

class GameObject;
struct AssetKind;
class AssetBase;
struct Callback;

// The mark of a reference that scene data must fill: `v("HealthImage", HealthImage, required)`.
// A required reference left empty is a load error naming the file, the object, the
// component and the field; an unmarked one is optional, and the code tests it
// wherever it uses it. On a list, every element is required.
struct Required {};
inline constexpr Required required{};

// The values a number field may take where the game has a range
// (`v("DogsCounter", DogsCounter, Bounds{0, 3})`), both ends included. Scene data and
// the runner's `set` outside them are refused. Without bounds an int field takes any
// 32-bit integer, a float any finite single-precision number.
struct Bounds {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool contains(double x) const { return x >= min && x <= max; }
};

// A reference field: the handle to fill, and which targets it accepts.
struct RefField {
    Handle* handle;
    const char* typeName;        // "GameObject", or the component class expected
    bool (*accepts)(Object*);    // is this target of the expected type?
    bool toGameObject;           // a game object, or a component of one
    bool required = false;       // scene data must fill it
};

// An asset field: a path under assets/ and the loaded asset it names.
struct AssetField {
    const AssetKind* kind;
    const AssetBase** asset;
    std::string* path;
};

// An enumeration stored by name in scene data.
struct EnumField {
    std::span<const std::string_view> names;
    int (*get)(const void*);
    void (*set)(void*, int);
    void* value;
};

// A list of any field type: the visitor sizes it and visits each element.
struct ListField {
    void* list;
    std::size_t (*size)(const void*);
    void (*resize)(void*, std::size_t);
    void (*visitElement)(void*, std::size_t, class FieldVisitor&);
};

// A plain record nested in a component (a struct with its own fields()).
struct RecordField {
    void* record;
    void (*visit)(void*, class FieldVisitor&);
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { enumNames(e) } -> std::convertible_to<std::span<const std::string_view>>;
};

template <class R>
concept Record = std::is_class_v<R> && requires(R r, FieldVisitor& v) { r.fields(v); };

template <class T>
const char* refTypeName() {
    if constexpr (requires { T::kTypeName; }) return T::kTypeName;
    else return ClassSlot<T>::info ? ClassSlot<T>::info->name.c_str() : "component";
}

// One overload per kind of field a scene can hold. Visitors (the scene reader,
// the dump writer, the runner's setter) implement the virtual ones; classes call
// `v("name", member)` for each of their fields.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void visit(const char* name, bool& value) = 0;
    virtual void visit(const char* name, int& value, Bounds bounds) = 0;
    virtual void visit(const char* name, float& value, Bounds bounds) = 0;
    virtual void visit(const char* name, std::string& value) = 0;
    virtual void visit(const char* name, Vec2& value) = 0;
    virtual void visit(const char* name, Vec3& value) = 0;
    virtual void visit(const char* name, Color& value) = 0;
    virtual void visit(const char* name, RefField ref) = 0;
    virtual void visit(const char* name, AssetField asset) = 0;
    virtual void visit(const char* name, EnumField value) = 0;
    virtual void visit(const char* name, ListField list) = 0;
    virtual void visit(const char* name, RecordField record) = 0;
    virtual void visit(const char* name, std::vector<Callback>& callbacks) = 0;

    template <class T>
    void operator()(const char* name, T& value) {
        if constexpr (NamedEnum<T>) {
            visit(name, EnumField{enumNames(T{}),
                                  [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); },
                                  [](void* p, int v) { *static_cast<T*>(p) = static_cast<T>(v); }, &value});
        } else if constexpr (requires { typename T::IsRef; }) {
            visit(name, refField(value, false));
        } else if constexpr (requires { typename T::IsAsset; }) {
            visit(name, AssetField{&T::Type::kAssetKind, &value.asset, &value.path});
        } else if constexpr (requires(T& l) { typename T::value_type; l.resize(std::size_t{}); } &&
                             !std::is_same_v<T, std::string> && !std::is_same_v<T, std::vector<Callback>>) {
            // A growable container; GLM vectors have a value_type too but are plain fields.
            visit(name, listField(value, [](FieldVisitor& v, typename T::value_type& e) { v("", e); }));
        } else if constexpr (Record<T>) {
            visit(name, RecordField{&value, [](void* r, FieldVisitor& v) { static_cast<T*>(r)->fields(v); }});
        } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float>) {
            visit(name, value, Bounds{});
        } else {
            visit(name, value);
        }
    }

    // A reference, or a list of them, that scene data must fill.
    template <class T>
    void operator()(const char* name, T& value, Required) {
        if constexpr (requires { typename T::IsRef; }) {
            visit(name, refField(value, true));
        } else {
            static_assert(requires { typename T::value_type::IsRef; }, "only references can be required");
            visit(name, listField(value, [](FieldVisitor& v, typename T::value_type& e) { v("", e, required); }));
        }
    }

    // A number with the game's range.
    template <class T>
        requires(std::is_same_v<T, int> || std::is_same_v<T, float>)
    void operator()(const char* name, T& value, Bounds bounds) {
        visit(name, value, bounds);
    }

private:
    template <class R>
    static RefField refField(R& ref, bool isRequired) {
        using Target = typename R::Target;
        return RefField{&ref.handleSlot(), refTypeName<Target>(),
                        [](Object* o) { return dynamic_cast<Target*>(o) != nullptr; },
                        std::is_same_v<Target, GameObject>, isRequired};
    }

    // `Element` visits one element: a captureless lambda, which C++20 lets us make
    // anew inside the list's plain element function.
    template <class L, class Element>
    static ListField listField(L& list, Element) {
        return ListField{&list, [](const void* l) { return static_cast<const L*>(l)->size(); },
                         [](void* l, std::size_t n) { static_cast<L*>(l)->resize(n); },
                         [](void* l, std::size_t i, FieldVisitor& v) { Element{}(v, (*static_cast<L*>(l))[i]); }};
    }
};

}  // namespace hound
