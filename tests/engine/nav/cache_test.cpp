// The navigation-mesh cache: a load takes an unchanged mesh from the cache, and
// builds it again when the geometry or the settings change or the file is bad.
#include <gmock/gmock.h>

#include <fstream>

#include "NavTest.h"
#include "engine/nav/NavMeshCache.h"

namespace hound::test {
namespace {

using ::testing::HasSubstr;

// Each test here plays out several starts of the game in one scratch directory. The cache files
// outlive a restart while the stats begin again at zero, so a count read after a load speaks of
// that load alone.
class NavCache : public NavTest {
protected:
    // Takes the first .navmesh file the walk meets, which is enough because the yard has a single
    // surface. The directory must already exist, so call it after a load: the iterator throws on a
    // missing one.
    fs::path cacheFile() {
        // <data dir>/navmesh/<scene>/<object path>.navmesh; the scene is named after its file.
        for (const auto& e : fs::recursive_directory_iterator(scratch_.path() / "data" / "navmesh"))
            if (e.path().extension() == ".navmesh") return e.path();
        // An empty path means that no mesh was cached; callers assert against it before they open
        // or spoil the file.
        return {};
    }
    // Loads `scene` in a fresh run (the same data directory), as the next start of the game would.
    void loadAgain(const std::string& scene) {
        // The restart has to come first: it clears the counts, and the load then has only the
        // files on disk to draw on.
        restart();
        loadOrFail(scene);
    }
    // The file name is fixed, so a second call overwrites the scene. As the cache path comes from
    // the scene's name, the changed scene then meets the mesh cached for the old one.
    std::string writeScene(const std::string& text) { return scratch_.write("Yard.json", text).string(); }
};

TEST_F(NavCache, an_unchanged_mesh_comes_from_the_cache) {
    std::string scene = writeScene(yard());
    loadOrFail(scene);
    EXPECT_EQ(navigation().stats().built, 1);
    EXPECT_EQ(navigation().stats().loadedFromCache, 0);
    fs::path file = cacheFile();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.filename(), "Level.navmesh");
    EXPECT_EQ(file.parent_path().filename(), "Yard");
    // Binary mode keeps the bytes as they are on every platform.
    std::ifstream in(file, std::ios::binary);
    char magic[4];
    in.read(magic, 4);
    // The four bytes have no terminating zero, so the length must be given to the string.
    EXPECT_EQ(std::string(magic, 4), "HNAV");

    loadAgain(scene);
    EXPECT_EQ(navigation().stats().built, 0);
    EXPECT_EQ(navigation().stats().loadedFromCache, 1);
    // The mesh from the cache serves as well as a built one.
    EXPECT_TRUE(component<NavMeshSurface>("Level").hasNavMesh());
}

// The scene is held as a std::string because yard() returns a temporary; a pointer into it would
// dangle by the time the test runs.
struct ChangeCase {
    const char* name;
    std::string changed;  // the scene after the change
};

class NavCacheChanges : public NavCache, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(NavCacheChanges, a_change_builds_the_mesh_again) {
    std::string scene = writeScene(yard());
    loadOrFail(scene);
    ASSERT_EQ(navigation().stats().built, 1);
    // Rewritten under the same name before the restart. Under another name the load would look for
    // another cache file, and would build even if changes went unnoticed.
    writeScene(GetParam().changed);
    loadAgain(scene);
    // This is the second run's own build, not the one counted above.
    EXPECT_EQ(navigation().stats().built, 1);
    EXPECT_EQ(navigation().stats().loadedFromCache, 0);
    // And the new mesh is cached in its place.
    loadAgain(scene);
    EXPECT_EQ(navigation().stats().loadedFromCache, 1);
}

// The cases change one kind of input each: a collider's place (the wall goes from z = 0 to z = 2),
// the set of colliders, a setting with the geometry untouched, and the layer mask together with a
// box that only the wider mask takes in.
INSTANTIATE_TEST_SUITE_P(
    Changes, NavCacheChanges,
    ::testing::Values(ChangeCase{"WallMoved", yard("", "[0, 1, 2]")},
                      ChangeCase{"ColliderAdded", yard("", "[0, 1, 0]", R"({"type": "NavMeshSurface", "layerMask": ["World"]})",
                                                       R"(, {"name": "Rock", "layer": "World", "components": [
                                                           {"type": "SphereCollider", "center": [5, 0, 5]}]})")},
                      ChangeCase{"SettingChanged",
                                 yard("", "[0, 1, 0]", R"({"type": "NavMeshSurface", "layerMask": ["World"], "agentRadius": 1})")},
                      ChangeCase{"LayerAdded", yard("", "[0, 1, 0]",
                                                    R"({"type": "NavMeshSurface", "layerMask": ["World", "Default"]})",
                                                    R"(, {"name": "Bush", "position": [-5, 1, -5], "components": [
                                                        {"type": "BoxCollider"}]})")}),
    [](const auto& info) { return std::string(info.param.name); });

// The opposite of the change cases: the scene file differs, yet the cached mesh must still be
// taken. The rock is the one from ColliderAdded, but passed as `more`, so it stands beside the
// area's object and not under it.
TEST_F(NavCache, what_is_outside_the_area_or_not_on_its_layers_does_not_count) {
    std::string scene = writeScene(yard());
    loadOrFail(scene);
    // A rock outside the area's object; inside it a ball with a body, a trigger, a
    // collider on another layer and one under a switched-off object: none is input.
    writeScene(yard(R"(, {"name": "Rock", "layer": "World", "components": [{"type": "SphereCollider", "center": [5, 0, 5]}]})",
                    "[0, 1, 0]", R"({"type": "NavMeshSurface", "layerMask": ["World"]})", R"(,
        {"name": "Ball", "layer": "World", "position": [5, 1, 5], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]},
        {"name": "Zone", "layer": "World", "position": [-5, 1, 5], "components": [{"type": "BoxCollider", "isTrigger": true}]},
        {"name": "Bush", "position": [-5, 1, -5], "components": [{"type": "BoxCollider"}]},
        {"name": "Off", "active": false, "children": [
            {"name": "Crate", "layer": "World", "position": [5, 0.5, -5], "components": [{"type": "BoxCollider"}]}]})"));
    loadAgain(scene);
    // A hit shows that none of the additions counted as input; had one done so, the mesh would
    // have been built again.
    EXPECT_EQ(navigation().stats().loadedFromCache, 1);
}

// `spoil` gets the path of the file the first run wrote and damages it on disk before the next run
// reads it.
struct BadFileCase {
    const char* name;
    std::function<void(const fs::path&)> spoil;
};

class NavCacheBadFiles : public NavCache, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(NavCacheBadFiles, a_bad_cache_file_is_refused_and_built_again) {
    std::string scene = writeScene(yard());
    loadOrFail(scene);
    fs::path file = cacheFile();
    ASSERT_FALSE(file.empty());
    GetParam().spoil(file);
    loadAgain(scene);
    EXPECT_EQ(navigation().stats().built, 1);
    // A refused file must not cost the level its mesh: the load falls back to building.
    EXPECT_TRUE(component<NavMeshSurface>("Level").hasNavMesh());
    loadAgain(scene);
    EXPECT_EQ(navigation().stats().loadedFromCache, 1) << "the rebuilt mesh replaced the bad file";
}

// Overwrites bytes in place. Opening with both in and out keeps the rest of the file, where out
// alone would empty it. A file that fails to open is left as it was without a word, and the test
// then fails on its build count.
void patch(const fs::path& file, std::streamoff at, const std::string& bytes) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The version bytes contain zeros, so their length is given; otherwise the string would end at the
// first zero. The patch at 24 leaves bytes 0 to 23 alone, magic and version included, so those two
// checks cannot be what refuses it. The empty file still exists, unlike one never written.
INSTANTIATE_TEST_SUITE_P(
    Files, NavCacheBadFiles,
    ::testing::Values(BadFileCase{"WrongMagic", [](const fs::path& f) { patch(f, 0, "RIFF"); }},
                      BadFileCase{"WrongVersion", [](const fs::path& f) { patch(f, 4, std::string("\x63\0\0\0", 4)); }},
                      BadFileCase{"Truncated", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
                      BadFileCase{"DetourDataSpoiled", [](const fs::path& f) { patch(f, 24, "XXXX"); }},
                      BadFileCase{"Empty", [](const fs::path& f) { std::ofstream(f, std::ios::trunc); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Both faults are reported in the log and neither stops the load.
TEST_F(NavCache, an_area_with_nothing_to_walk_on_says_so_and_agents_cannot_use_it) {
    loadOrFail(R"({"objects": [{"name": "Void", "components": [{"type": "NavMeshSurface"}]},
        {"name": "Bear", "components": [{"type": "NavMeshAgent"}]}]})");
    EXPECT_FALSE(component<NavMeshSurface>("Void").hasNavMesh());
    // The agent's warning is looked for only after frames have run.
    frames(2);
    std::string log;
    for (const std::string& line : engine().log.lines()) log += line + "\n";
    EXPECT_THAT(log, HasSubstr("NavMeshSurface on \"Void\": no navigation mesh: no static colliders to build from"));
    EXPECT_THAT(log, HasSubstr("NavMeshAgent on \"Bear\" is not on a navigation mesh"));
}

// `expected` is a part of the error text, matched to the letter, so rewording a message means
// changing it here too.
struct BadSurfaceCase {
    const char* name;
    const char* component;
    const char* expected;
};

class BadNavData : public NavTest, public ::testing::WithParamInterface<BadSurfaceCase> {};

TEST_P(BadNavData, is_a_load_error_naming_the_field) {
    // load() hands back the error as text, where the other tests use loadOrFail because their
    // scenes must load.
    std::string error = load(std::string(R"({"objects": [{"name": "Level", "components": [)") + GetParam().component + "]}]}");
    EXPECT_THAT(error, HasSubstr(GetParam().expected));
}

// Each component has one bad value, so the error can only be about that field. Several sit right
// at a limit: 0 where the value must be above 0, and 7 where 6 is the most. For a list the error
// also gives the index of the bad entry, here [0].
INSTANTIATE_TEST_SUITE_P(
    Faults, BadNavData,
    ::testing::Values(
        BadSurfaceCase{"NoCells", R"({"type": "NavMeshSurface", "cellSize": 0})",
                       R"(object "Level" component "NavMeshSurface" field "cellSize": must be above 0 m)"},
        BadSurfaceCase{"SheerSlope", R"({"type": "NavMeshSurface", "agentMaxSlope": 90})",
                       R"(component "NavMeshSurface" field "agentMaxSlope": must be 0..90 degrees)"},
        BadSurfaceCase{"HeptagonPolygons", R"({"type": "NavMeshSurface", "maxVerticesPerPolygon": 7})",
                       R"(component "NavMeshSurface" field "maxVerticesPerPolygon": must be 3..6)"},
        BadSurfaceCase{"UnknownLayer", R"({"type": "NavMeshSurface", "layerMask": ["Sky"]})",
                       R"(component "NavMeshSurface" field "layerMask"[0]: unknown value "Sky")"},
        BadSurfaceCase{"FlatAgent", R"({"type": "NavMeshAgent", "height": 0})",
                       R"(component "NavMeshAgent" field "height": must be above 0 m)"},
        BadSurfaceCase{"Avoidance", R"({"type": "NavMeshAgent", "obstacleAvoidanceType": "Best"})",
                       R"(component "NavMeshAgent" field "obstacleAvoidanceType": unknown value "Best")"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hound::test
