// The level table (tools/levels.py) is checked by the gameplay scene's generator
// before it writes anything: a level that cannot be played as the table has it
// stops the generator with the level's number, what is wrong and where.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/TestSupport.h"

namespace hound::test {
namespace {

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Generated {
    int status;
    std::string said;
    bool wroteScene;
};

// The generator run on the game's own table with one level changed by `change`
// (Python: keys of the level's entry and their new values).
Generated generateWith(int level, const std::string& change) {
    TempDir dir;
    const fs::path tools = fs::path(HOUND_SOURCE_DIR) / "tools";
    std::ofstream(dir.path() / "table.py") << "import runpy\n"
                                           << "LEVELS = runpy.run_path(" << (tools / "levels.py") << ")[\"LEVELS\"]\n"
                                           << "LEVELS[" << level - 1 << "] = dict(LEVELS[" << level - 1 << "], "
                                           << change << ")\n";
    const fs::path out = dir.path() / "assets";
    const std::string command = "/usr/bin/python3 " + (tools / "make_gameplay_scene.py").string() + " " +
                                out.string() + " --levels " + (dir.path() / "table.py").string() + " > " +
                                (dir.path() / "log.txt").string() + " 2>&1";
    const int status = std::system(command.c_str());
    return {status, contents(dir.path() / "log.txt"), fs::exists(out / "scenes" / "DogLevelsALL.json")};
}

TEST(LevelTable, a_level_that_cannot_be_played_as_the_table_has_it_stops_the_generator_saying_where) {
    struct Case {
        int level;
        const char* change;
        const char* said;
    } cases[] = {
        {3, R"(animals={"Fox": 2, "Stag": 1})", "level 3: no animal of a counted kind"},
        {5, R"(animals={"Zebra": [(30, -10)]})",
         "level 5: Zebra 1 at (30, -10) starts 22.0 m from the dog's start, within its activation distance"},
        {7, R"(food=[(58, 0), (10, 10)])", "level 7: Meat 1 at (58, 0) is outside the walls"},
        {9, R"(props=[("Crate", -70, -30)])", "level 9: Crate 1 at (-70"},
        {2, R"(animals={"Wolf": [(16, 28)], "Pig": [(32, -26)]})", "level 2: Pig 1 at (32, -26) is in the pond"},
        {4, R"(animals={"Wolf": 3, "Tiger": 1})", "level 4: unknown animal kind 'Tiger'"},
        {6, R"(biome="jungle")", "level 6: unknown biome 'jungle'"},
        {10, R"(time="midnight")", "level 10: unknown time of day 'midnight'"},
        {11, R"(patrollers=["fish"])", "level 11: a fish in the frozen pond"},
        {12, R"(text="Hunt 2 zebras, 2 lions and 1 elephant.")", "level 12: the instruction does not say '3 zebras'"},
        {13, R"(cut_scene=[(0, (0, 30, 0), (0, 0, 0)), (4.5, (0, 20, 0), (0, 0, 0))])",
         "level 13: the cut-scene's keys must run from 0 s up to before 4 s"},
    };
    for (const Case& c : cases) {
        const Generated g = generateWith(c.level, c.change);
        EXPECT_NE(g.status, 0) << c.change;
        EXPECT_THAT(g.said, ::testing::HasSubstr(c.said)) << c.change;
        EXPECT_FALSE(g.wroteScene) << c.change << ": nothing is written from a faulty table";
    }
}

}  // namespace
}  // namespace hound::test
