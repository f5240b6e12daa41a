// Shared helpers of the test programs.
#include "support/TestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/Registration.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Paths.h"

extern char** environ;

namespace hound::test {

// --- the journal --------------------------------------------------------------------

namespace {
// Keyed by the full entry text. A multimap keeps equal keys in insertion order, so several actions
// for one entry run in the order they were added.
std::multimap<std::string, std::function<void(Probe&)>>& actions() {
    static std::multimap<std::string, std::function<void(Probe&)>> all;
    return all;
}
}  // namespace

std::vector<std::string>& journal() {
    static std::vector<std::string> entries;
    return entries;
}

void note(std::string entry) { journal().push_back(std::move(entry)); }

// Returns copies, so the result stays valid while the journal grows or is reset. End the prefix
// with a space to match one hook: "Wait" would also pick up "Waited A".
std::vector<std::string> journalOf(std::string_view prefix) {
    std::vector<std::string> out;
    for (const std::string& e : journal())
        if (e.starts_with(prefix)) out.push_back(e);
    return out;
}

void on(std::string entry, std::function<void(Probe&)> action) { actions().emplace(std::move(entry), std::move(action)); }

void resetJournal() {
    journal().clear();
    actions().clear();
}

// The entry is the hook, a space and the label: Count(3) on a probe labelled A writes "Count 3 A".
// It is noted before the lookup, so an action finds its own entry already in the journal.
void Probe::record(std::string_view hook) {
    std::string entry = std::string(hook) + " " + who();
    note(entry);
    // Copied first: an action may add actions.
    std::vector<std::function<void(Probe&)>> due;
    auto [from, to] = actions().equal_range(entry);
    for (auto it = from; it != to; ++it) due.push_back(it->second);
    for (auto& action : due) action(*this);
}

namespace {
// The coroutine frame holds the probe by reference, so the probe must still exist when the wait
// ends. The label is read then too, not when the wait starts.
Routine waitThenRecord(Probe& probe, float seconds, bool realtime) {
    if (realtime)
        co_await WaitForSecondsRealtime{seconds};
    else
        co_await WaitForSeconds{seconds};
    probe.record("Waited");
}
}  // namespace

void Probe::Wait(float seconds) { StartCoroutine(waitThenRecord(*this, seconds, false)); }
void Probe::WaitRealtime(float seconds) { StartCoroutine(waitThenRecord(*this, seconds, true)); }

void Probe::methods(MethodRegistrar& r) {
    r("Ping", &Probe::Ping);
    r("Bark", &Probe::Bark);
    r("Say", &Probe::Say);
    r("Count", &Probe::Count);
    r("Aim", &Probe::Aim);
    r("Wait", &Probe::Wait);
    r("WaitRealtime", &Probe::WaitRealtime);
}

// The parameter only selects the overload by type. Names stand at their enumerator's value (Angry
// is 1), so a change to Mood needs the same change here. The array is static because the span
// outlives the call.
std::span<const std::string_view> enumNames(Mood) {
    static constexpr std::string_view names[] = {"Calm", "Angry", "Sleepy"};
    return names;
}

void FieldBag::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("flag", flag);
    v("count", count);
    v("speed", speed);
    v("title", title);
    v("offset", offset);
    v("target", target);
    v("tint", tint);
    v("mood", mood);
    v("buddy", buddy);
    v("probe", probe);
    v("prefab", prefab);
    v("scores", scores);
    v("waypoints", waypoints);
    v("range", range);
    v("bands", bands);
    v("onClick", onClick);
}

// Needs prefab to be set, since the result of get() is dereferenced directly. The copy takes the
// spawner's position but not its rotation.
void Spawner::Spawn() { Instantiate(*prefab.get(), transform().position(), kIdentity); }

void registerTestClasses() {
    // SetUp calls this for each test, while the registry is shared by the whole process; the flag
    // turns later calls into no-ops.
    static bool done = false;
    if (done) return;
    done = true;
    registerAllClasses();
    ClassRegistry& r = ClassRegistry::instance();
    r.add<Probe, Behaviour>("Probe");
    // The number sets the run order: -50 puts these hooks before Probe's, 50 below puts them
    // after.
    r.add<EarlyProbe, Probe>("EarlyProbe", -50);
    r.add<LateProbe, Probe>("LateProbe", 50);
    r.add<Idle, Behaviour>("Idle");
    r.add<FieldBag, Behaviour>("FieldBag");
    r.add<Tally, Behaviour>("Tally");
    r.add<Spawner, Probe>("Spawner");
    r.add<TestButton, Behaviour>("TestButton");
}

// --- places --------------------------------------------------------------------------

fs::path fixturesDir() { return HOUND_FIXTURES_DIR; }
fs::path fixtureAssets() { return fixturesDir() / "assets"; }
std::string fixtureScene(const std::string& name) { return (fixtureAssets() / "scenes" / name).string(); }

TempDir::TempDir() {
    static std::atomic<int> made{0};
    std::random_device random;
    // The pid separates concurrent test processes, the counter separates directories within one
    // process, and the random number avoids leftovers from an earlier process with the same pid.
    path_ = fs::temp_directory_path() / ("hound-test-" + std::to_string(::getpid()) + "-" + std::to_string(++made) +
                                         "-" + std::to_string(random()));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the test program.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

fs::path TempDir::write(const std::string& name, const std::string& text) const {
    fs::path file = path_ / name;
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is flushed before the
    // path is returned.
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

namespace {
// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

// --- a game in this process -----------------------------------------------------------

RunOptions GameTest::options() {
    RunOptions o;
    o.assetsRoot = fixtureAssets();
    // Lies in the fixture's scratch directory, so data written by one run is still there after
    // restart() and goes away with the test.
    o.dataDir = scratch_.path() / "data";
    return o;
}

void GameTest::SetUp() {
    registerTestClasses();
    resetJournal();
    restart();
}

void GameTest::restart() {
    // The old game is destroyed first; assignment alone would construct the new one while the old
    // was still alive. The journal is kept across the restart.
    game_.reset();
    game_ = std::make_unique<Game>(options());
    Status prepared = game_->prepare();
    ASSERT_TRUE(prepared) << prepared.message();
}

void GameTest::TearDown() {
    // Goes before the reset so that entries written during the game's destruction are cleared too.
    game_.reset();
    resetJournal();
}

std::string GameTest::load(const std::string& nameOrJson) {
    std::string what = nameOrJson;
    // Only a leading brace marks JSON; text starting with whitespace is taken as a scene name. The
    // counter gives each text its own file: scene-1.json, then scene-2.json.
    if (!nameOrJson.empty() && nameOrJson.front() == '{')
        what = scratch_.write("scene-" + std::to_string(++written_) + ".json", nameOrJson).string();
    return engine().system<SceneManager>().loadNow(what).message();
}

void GameTest::loadOrFail(const std::string& nameOrJson) {
    std::string error = load(nameOrJson);
    // A fatal assertion returns from this helper only; the calling test body carries on.
    ASSERT_EQ(error, "") << "the scene should load";
}

void GameTest::frames(int n) {
    for (int i = 0; i < n; ++i) engine().frame();
}

// The first match in loaded-scene order wins. It throws because ASSERT macros need a void
// function; GoogleTest reports the exception as a failure.
GameObject& GameTest::object(std::string_view path) {
    for (Scene* s : engine().world.loadedScenes())
        if (GameObject* g = findByPath(s->roots(), path)) return *g;
    throw std::runtime_error("no object \"" + std::string(path) + "\"");
}

// --- the binary --------------------------------------------------------------------------

const nlohmann::json* RunResult::object(std::string_view path) const {
    // The returned pointer refers into dump, so it is valid only while this result lives
    // unchanged.
    if (!dump || !dump->contains("objects")) return nullptr;
    for (const nlohmann::json& o : (*dump)["objects"])
        if (o.value("path", "") == path) return &o;
    return nullptr;
}

RunResult runHound(const std::string& scenario, const std::vector<std::string>& args) {
    TempDir dir;
    fs::path scenarioFile = dir.write("scenario.txt", scenario);
    fs::path dumpFile = dir.path() / "dump.json";
    fs::path outFile = dir.path() / "stdout.txt", errFile = dir.path() / "stderr.txt";

    std::vector<std::string> argv = {HOUND_BINARY, "--headless", "--scenario", scenarioFile.string(), "--dump",
                                     dumpFile.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // These pointers refer into argv's strings, so argv must not change until the spawn is done.
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    // Output goes to files rather than pipes, so the child cannot block on a full pipe while the
    // parent sits in waitpid.
    posix_spawn_file_actions_addopen(&files, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    RunResult result;
    int spawned = posix_spawn(&pid, cargv[0], &files, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // posix_spawn returns the error number instead of setting errno. On this path exitCode keeps
    // its initial -1.
    if (spawned != 0) {
        result.err = "cannot start " + argv[0];
        return result;
    }
    int status = 0;
    // A signal can interrupt the wait before the child ends, so EINTR means wait again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Follows the shell convention for a child killed by a signal: signal 11 gives 139.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readFile(outFile);
    result.err = readFile(errFile);
    if (fs::exists(dumpFile)) {
        std::string text = readFile(dumpFile);
        // Malformed JSON yields a discarded value instead of an exception: dump is then set, but
        // object() finds nothing in it. An empty file leaves dump unset.
        if (!text.empty()) result.dump = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    }
    return result;
}

}  // namespace hound::test
