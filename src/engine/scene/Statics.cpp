/*
 * Reads and writes class-wide fields as JSON by passing the static-field visitor of a registered
 * class to the shared field reader and writer. Capture fills one process-wide store and reset
 * reads the values back from it; without an earlier capture, reset changes nothing. Dump and set
 * work on the live fields and leave that store alone.
 */
#include "engine/scene/Statics.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/scene/Asset.h"
#include "engine/scene/BuildContext.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/Paths.h"

namespace hound {

using nlohmann::json;

namespace {
// Fits static fields to a visitor callback that takes an untyped object pointer. The pointer
// carries the ClassInfo itself, not an instance, and becomes const again here, so the callers'
// const_cast leads to no write through it.
void visitStatics(void* info, FieldVisitor& v) { static_cast<const ClassInfo*>(info)->staticFields(v); }

// The values the class-wide fields had before the first run: process-wide, as the
// fields are, so that every engine of the process starts its run from them.
struct LaunchValues {
    json values;
    bool captured = false;
};
LaunchValues& launchValues() {
    static LaunchValues launch;
    return launch;
}
}  // namespace

void Statics::captureLaunchValues() {
    LaunchValues& launch = launchValues();
    // Starting from an empty object makes a second capture replace the first as a whole.
    launch.values = json::object();
    for (const ClassInfo* c : ClassRegistry::instance().withStatics())
        launch.values[c->name] = writeFields(visitStatics, const_cast<ClassInfo*>(c));
    launch.captured = true;
}

void Statics::reset() {
    const LaunchValues& launch = launchValues();
    if (!launch.captured) return;
    for (const ClassInfo* c : ClassRegistry::instance().withStatics()) {
        // A class registered after the capture has no entry and keeps its present values. Indexing
        // a const JSON object with an absent key is undefined, so this test must come first.
        if (!launch.values.contains(c->name)) continue;
        BuildContext ctx;
        ctx.assets = &assets();
        // Launch values are plain: references at launch are null.
        readFields(visitStatics, const_cast<ClassInfo*>(c), launch.values[c->name], ctx, nullptr, c->name);
        ctx.resolve();
    }
}

json Statics::dump() {
    json out = json::object();
    for (const ClassInfo* c : ClassRegistry::instance().withStatics())
        out[c->name] = writeFields(visitStatics, const_cast<ClassInfo*>(c));
    return out;
}

Status Statics::set(std::string_view classDotField, const json& value) {
    // Splits at the first dot: "Menu.DogsCounter" gives class "Menu" and field "DogsCounter".
    std::size_t dot = classDotField.find('.');
    if (dot == std::string_view::npos) return Status::invalid("expected Class.field, got \"" + std::string(classDotField) + "\"");
    std::string cls(classDotField.substr(0, dot)), field(classDotField.substr(dot + 1));
    const ClassInfo* info = ClassRegistry::instance().find(cls);
    if (!info || !info->staticFields) return Status::missing("no class-wide fields of \"" + cls + "\"");
    json current = writeFields(visitStatics, const_cast<ClassInfo*>(info));
    // The fields are written out only to learn their names, so a misspelt one is reported as
    // missing before anything is read.
    if (!current.contains(field)) return Status::missing("unknown class-wide field \"" + cls + "." + field + "\"");
    try {
        BuildContext ctx;
        ctx.assets = &assets();
        // Objects kept across loads count too, as they do for the runner's `set`.
        for (Scene* s : engine().world.loadedScenes())
            ctx.sceneRoots.insert(ctx.sceneRoots.end(), s->roots().begin(), s->roots().end());
        readFields(visitStatics, const_cast<ClassInfo*>(info), json{{field, value}}, ctx, nullptr, cls);
        ctx.resolve();
    } catch (const LoadError& e) {
        return e.status();
    }
    return {};
}

}  // namespace hound
