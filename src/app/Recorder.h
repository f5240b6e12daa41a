#pragma once
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/input/InputListener.h"

namespace hound {

class Engine;
struct RunOptions;

// A windowed session written as a scenario that the headless runner replays to the
// same state: the version line, a prelude of the launch values (the start scene,
// the seed, the whole saved progress, and what the machine said: clock, device,
// screen, desktop, memory, reachability), then for every frame what reached the
// game before it and the frame's measured length (`frame SECONDS`), and a `dump`
// when the game ends. Numbers are written so that they read back exactly, so the
// replay's clocks and positions are the session's, bit for bit.
//
// Kept in memory for the whole session (a copy goes beside each F12 screenshot)
// and, when asked, written to a file as it goes, flushed every frame, so that a
// crash still leaves a usable recording.
//
// The ad client's answers will be recorded here too once the game talks to a real
// ad network; the recording ad client of today answers the same way in every run,
// so a replay meets the same answers without them.
class Recorder final : public InputListener {
public:
    // Writes the version line and the prelude: `options`' start scene and seed, and
    // what `engine`'s store and platform hold now.
    Recorder(const RunOptions& options, Engine& engine);

    // Also writes the recording to `file` from now on (all of it so far first).
    // False, with `error` set, when the file cannot be written.
    [[nodiscard]] bool writeTo(const std::filesystem::path& file, std::string& error);

    // A frame that lasted `seconds` of real time runs now; the file catches up.
    void frame(double seconds);
    // The inspector set a field ("PATH:Component.field").
    void set(const std::string& address, const nlohmann::json& value);
    // The game ends: the closing dump; the file catches up.
    void end();

    const std::string& text() const { return text_; }
    // The recording so far, closed by a dump, so that it replays to this moment.
    [[nodiscard]] bool writeSoFar(const std::filesystem::path& file, std::string& error) const;

    void key(Key key, bool down) override;
    void pointerMoved(Vec2 position) override;
    void pointerButton(MouseButton button, bool down) override;
    void touch(int fingerId, TouchPhase phase, Vec2 position) override;
    void gamepadConnected(bool on) override;
    void gamepadButton(GamepadButton button, bool down) override;
    void gamepadLeftStick(Vec2 position) override;
    void gamepadRightStick(Vec2 position) override;
    void screen(int width, int height, bool fullScreen) override;
    void desktop(int width, int height) override;
    void focus(bool hasFocus) override;
    void pause(bool paused) override;
    void online(bool reachable) override;

private:
    void line(std::string text);
    // The lines kept back until the frame: see pointerMoved.
    void writeHeld();
    void flush();

    Engine& engine_;
    std::string text_;
    std::ofstream file_;
    std::size_t written_ = 0;  // bytes of text_ already in the file
    bool fileFailed_ = false;
    // The pointer's and the sticks' last positions since the last frame (empty: none).
    std::string heldPointer_, heldLeftStick_, heldRightStick_;
};

}  // namespace hound
