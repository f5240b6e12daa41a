#pragma once
#include <functional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Object.h"

namespace hound {

class Component;
class GameObject;

// The argument of an operation called by name: from a button, an animation
// event, a delayed call or the runner's `call`.
enum class ValueType { Bool, Int, Float, String, GameObjectRef, ComponentRef };
using Value = std::variant<bool, int, float, std::string, Ref<GameObject>, Ref<Component>>;

const char* valueTypeName(ValueType t);

// An operation a class offers by name. `call` receives exactly `params.size()`
// values of the declared types (checked where the call is bound).
struct MethodInfo {
    std::string name;
    std::vector<ValueType> params;
    std::function<void(Component&, std::span<const Value>)> call;
};

namespace detail {
template <class A>
constexpr ValueType valueTypeOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return ValueType::Bool;
    else if constexpr (std::is_same_v<D, int>) return ValueType::Int;
    else if constexpr (std::is_same_v<D, float>) return ValueType::Float;
    else if constexpr (std::is_same_v<D, std::string>) return ValueType::String;
    else if constexpr (std::is_same_v<D, GameObject*>) return ValueType::GameObjectRef;
    else return ValueType::ComponentRef;
}

template <class A>
A valueAs(const Value& v) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, GameObject*>) return std::get<Ref<GameObject>>(v).get();
    else if constexpr (std::is_pointer_v<D>) {
        return dynamic_cast<D>(std::get<Ref<Component>>(v).get());
    } else return std::get<D>(v);
}
}  // namespace detail

// Collects a class's operations: `r("AttackButtonOnClick", &SimulationControls::AttackButtonOnClick)`.
class MethodRegistrar {
public:
    explicit MethodRegistrar(std::vector<MethodInfo>& out) : out_(out) {}

    template <class C, class... A>
    void operator()(const char* name, void (C::*fn)(A...)) {
        MethodInfo m;
        m.name = name;
        m.params = {detail::valueTypeOf<A>()...};
        m.call = [fn](Component& self, std::span<const Value> args) {
            call(static_cast<C&>(self), fn, args, std::index_sequence_for<A...>{});
        };
        out_.push_back(std::move(m));
    }

private:
    template <class C, class... A, std::size_t... I>
    static void call(C& self, void (C::*fn)(A...), [[maybe_unused]] std::span<const Value> args,
                     std::index_sequence<I...>) {
        (self.*fn)(detail::valueAs<A>(args[I])...);
    }
    std::vector<MethodInfo>& out_;
};

}  // namespace hound
