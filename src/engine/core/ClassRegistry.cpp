/*
 * Finds component classes by name, and walks their base chains to resolve methods and ancestry.
 */
#include "engine/core/ClassRegistry.h"

namespace hound {

const MethodInfo* ClassInfo::findMethod(std::string_view n) const {
    // The class itself is searched before its bases, so a method registered again under the same
    // name hides the inherited one.
    for (const ClassInfo* c = this; c; c = c->base)
        for (const MethodInfo& m : c->methods)
            if (m.name == n) return &m;
    return nullptr;
}

bool ClassInfo::isA(const ClassInfo& other) const {
    // Starts at the class itself, so a class counts as its own kind.
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == &other) return true;
    return false;
}

ClassRegistry& ClassRegistry::instance() {
    static ClassRegistry registry;
    return registry;
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassRegistry::withStatics() const {
    std::vector<const ClassInfo*> out;
    for (const auto& c : classes_)
        if (c->staticFields) out.push_back(c.get());
    return out;
}

}  // namespace hound
