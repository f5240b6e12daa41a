#include "app/Recorder.h"

#include <charconv>
#include <filesystem>

#include "app/Game.h"
#include "app/Scenario.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/services/Services.h"

namespace hound {

namespace {

// The shortest decimal that reads back as the same number.
template <class T>
std::string exact(T value) {
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

std::string point(Vec2 p) { return exact(p.x) + " " + exact(p.y); }
const char* boolWord(bool b) { return b ? "true" : "false"; }
const char* upDown(bool down) { return down ? "down" : "up"; }

}  // namespace

Recorder::Recorder(const RunOptions& options, Engine& engine) : engine_(engine) {
    line(std::string(kRecordingMark) + " " + std::to_string(kRecordingVersion));
    line("# replay: hound --headless --scenario THIS-FILE --dump STATE.json");
    // A scene file is named wherever the replay runs from.
    std::filesystem::path scene(options.scene);
    line("scene " + (scene.extension() == ".json" ? std::filesystem::absolute(scene).string() : options.scene));
    line("seed " + std::to_string(options.seed));
    if (engine.hasStore())
        for (const auto& [key, value] : engine.store().entries()) line("store " + key + " " + std::to_string(value));
    const Platform& p = engine.system<Platform>();
    line("clock " + formatIsoTime(p.localNow()));
    line(std::string("device ") + (p.deviceType == DeviceType::Handheld ? "handheld" : "desktop"));
    screen(p.screenWidth, p.screenHeight, p.fullScreen);
    desktop(p.desktopWidth, p.desktopHeight);
    line("memory " + std::to_string(p.systemMemoryMB));
    online(p.internetReachable);
    // The consent answer that counts at launch decides which ads the session asks for;
    // none means the form shows, as it does on a first launch in the window.
    const std::optional<ConsentAnswer> consent = engine.system<Services>().ads().launchConsent();
    line(std::string("consent ") + (!consent ? "ask" : *consent == ConsentAnswer::Accepted ? "accept" : "decline"));
}

bool Recorder::writeTo(const std::filesystem::path& file, std::string& error) {
    file_.open(file, std::ios::binary | std::ios::trunc);
    if (!file_) {
        error = "cannot write the recording to " + file.string();
        return false;
    }
    written_ = 0;
    flush();
    return true;
}

void Recorder::line(std::string text) {
    text_ += text;
    text_ += '\n';
}

void Recorder::flush() {
    if (!file_.is_open() || fileFailed_) return;
    file_.write(text_.data() + written_, static_cast<std::streamsize>(text_.size() - written_));
    file_.flush();
    written_ = text_.size();
    if (!file_) {
        fileFailed_ = true;
        engine_.log.warning("the recording could not be written on; the rest of the session is kept in memory only");
    }
}

void Recorder::writeHeld() {
    for (std::string* held : {&heldPointer_, &heldLeftStick_, &heldRightStick_}) {
        if (held->empty()) continue;
        line(std::move(*held));
        held->clear();
    }
}

void Recorder::frame(double seconds) {
    writeHeld();
    line("frame " + exact(seconds));
    flush();
}

void Recorder::set(const std::string& address, const nlohmann::json& value) { line("set " + address + " " + value.dump()); }

void Recorder::end() {
    writeHeld();
    line("dump");
    flush();
}

bool Recorder::writeSoFar(const std::filesystem::path& file, std::string& error) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text_ << "dump\n";
    out.close();
    if (!out) {
        error = "cannot write the recording to " + file.string();
        return false;
    }
    return true;
}

void Recorder::key(Key k, bool down) { line("key " + std::string(keyName(k)) + " " + upDown(down)); }

// A mouse or a stick moves many times a frame, and the game takes only where it
// ended up (whatever came between): one line a frame is the same session, and
// keeps an hour's recording to a few megabytes.
void Recorder::pointerMoved(Vec2 position) { heldPointer_ = "pointer " + point(position); }

void Recorder::pointerButton(MouseButton b, bool down) {
    line("pointer " + std::string(mouseButtonWord(b)) + " " + upDown(down));
}

void Recorder::touch(int fingerId, TouchPhase phase, Vec2 position) {
    // A finger that only stands still tells the game nothing.
    if (phase == TouchPhase::Stationary) return;
    line("touch " + std::to_string(fingerId) + " " + std::string(touchPhaseWord(phase)) + " " + point(position));
}

void Recorder::gamepadConnected(bool on) {
    // Unplugging lets the sticks go at once: where they were comes before.
    writeHeld();
    line(std::string("gamepad connected ") + boolWord(on));
}

void Recorder::gamepadButton(GamepadButton b, bool down) {
    line("gamepad " + std::string(enumNames(b)[static_cast<std::size_t>(b)]) + " " + upDown(down));
}

void Recorder::gamepadLeftStick(Vec2 position) { heldLeftStick_ = "gamepad left " + point(position); }

void Recorder::gamepadRightStick(Vec2 position) { heldRightStick_ = "gamepad right " + point(position); }

void Recorder::screen(int width, int height, bool fullScreen) {
    line("screen " + std::to_string(width) + " " + std::to_string(height) + (fullScreen ? " full" : " window"));
}

void Recorder::desktop(int width, int height) { line("desktop " + std::to_string(width) + " " + std::to_string(height)); }

void Recorder::focus(bool hasFocus) { line(std::string("focus ") + boolWord(hasFocus)); }

void Recorder::pause(bool paused) { line(std::string("pause ") + boolWord(paused)); }

void Recorder::online(bool reachable) { line(std::string("online ") + boolWord(reachable)); }

}  // namespace hound
