/*
 * Moves class-wide fields to and from JSON through each class's staticFields visitor. The capture
 * stores one JSON object keyed by class name and reset reads it back, so reset does nothing until
 * a capture was made; dump and set work on the present values and need none.
 */
#include "engine/core/Statics.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/scene/BuildContext.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/Paths.h"

namespace hound {

using nlohmann::json;

namespace {
// The pointer handed through writeFields and readFields is the ClassInfo here, not an object. Its
// staticFields must be set, which `set` checks for the class it is given.
void visitStatics(void* info, FieldVisitor& v) { static_cast<const ClassInfo*>(info)->staticFields(v); }
}  // namespace

void Statics::captureLaunchValues() {
    launch_ = json::object();
    for (const ClassInfo* c : ClassRegistry::instance().withStatics())
        launch_[c->name] = writeFields(visitStatics, const_cast<ClassInfo*>(c));
    captured_ = true;
}

void Statics::reset() {
    if (!captured_) return;
    for (const ClassInfo* c : ClassRegistry::instance().withStatics()) {
        // A class that was not there at the capture keeps its present values.
        if (!launch_.contains(c->name)) continue;
        BuildContext ctx;
        ctx.assets = &engine().assets;
        // Launch values are plain: references at launch are null.
        readFields(visitStatics, const_cast<ClassInfo*>(c), launch_[c->name], ctx, nullptr, c->name);
        ctx.resolve();
    }
}

json Statics::dump() const {
    json out = json::object();
    for (const ClassInfo* c : ClassRegistry::instance().withStatics())
        out[c->name] = writeFields(visitStatics, const_cast<ClassInfo*>(c));
    return out;
}

bool Statics::set(std::string_view classDotField, const json& value, std::string& error) {
    std::size_t dot = classDotField.find('.');
    if (dot == std::string_view::npos) {
        error = "expected Class.field, got \"" + std::string(classDotField) + "\"";
        return false;
    }
    // Split at the first dot: "Menu.DogsCounter" gives Menu and DogsCounter.
    std::string cls(classDotField.substr(0, dot)), field(classDotField.substr(dot + 1));
    const ClassInfo* info = ClassRegistry::instance().find(cls);
    if (!info || !info->staticFields) {
        error = "no class-wide fields of \"" + cls + "\"";
        return false;
    }
    // Writing the fields out shows which names exist, so an unknown one is refused before anything
    // is read in.
    json current = writeFields(visitStatics, const_cast<ClassInfo*>(info));
    if (!current.contains(field)) {
        error = "unknown class-wide field \"" + cls + "." + field + "\"";
        return false;
    }
    try {
        BuildContext ctx;
        ctx.assets = &engine().assets;
        if (Scene* s = engine().world.activeScene()) ctx.sceneRoots = s->roots();
        readFields(visitStatics, const_cast<ClassInfo*>(info), json{{field, value}}, ctx, nullptr, cls);
        ctx.resolve();
    } catch (const LoadError& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace hound
