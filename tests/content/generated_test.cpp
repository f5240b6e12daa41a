// The game's models, clips, sounds, ground and scenes are made by the programs in
// tools/ and committed, so that a fresh clone plays without them: the programs must
// still make exactly what is committed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/TestSupport.h"

namespace hound::test {
namespace {

using ::testing::IsEmpty;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The files under `root`, by their paths relative to it.
std::vector<std::string> filesUnder(const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) out.push_back(fs::relative(entry.path(), root).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(GeneratedContent, the_tools_still_make_every_committed_asset_byte_for_byte) {
    TempDir out;
    const fs::path tools = fs::path(HOUND_SOURCE_DIR) / "tools";
    const fs::path committed = fs::path(HOUND_SOURCE_DIR) / "assets";
    std::string command = "/usr/bin/python3 " + (tools / "make_assets.py").string() + " " + out.path().string() + " > " +
                          (out.path() / "log.txt").string() + " 2>&1";
    int status = std::system(command.c_str());
    ASSERT_EQ(status, 0) << "the asset tools failed (they need python3-numpy and vorbis-tools, as tools/deps.sh "
                            "installs):\n"
                         << contents(out.path() / "log.txt");
    fs::remove(out.path() / "log.txt");

    std::vector<std::string> made = filesUnder(out.path()), differ, stale;
    for (const std::string& file : made)
        if (!fs::exists(committed / file) || contents(committed / file) != contents(out.path() / file))
            differ.push_back(file);
    // And nothing committed in the made folders is left over from an older run.
    for (const char* folder : {"models", "anim", "sounds", "terrain", "scenes", "templates", "ads", "ui"})
        for (const std::string& file : filesUnder(committed / folder))
            if (!std::binary_search(made.begin(), made.end(), std::string(folder) + "/" + file))
                stale.push_back(std::string(folder) + "/" + file);
    EXPECT_GT(made.size(), 100u);
    EXPECT_THAT(differ, IsEmpty()) << "run /usr/bin/python3 tools/make_assets.py and commit what changed";
    EXPECT_THAT(stale, IsEmpty()) << "no tool makes these any more";
}

}  // namespace
}  // namespace hound::test
