#pragma once
#include <memory>

namespace hound {

class Engine;

// A player for whatever level is running (`hound --headless --autoplay`): before
// each frame's input stage it looks at the screen and acts through the player's own
// inputs, the on-screen stick and presses on the HUD's buttons, exactly as the
// scenario commands `stick` and `press` do, so that its play could be written down
// as a scenario.
//
// What it reads is what the player sees: which HUD panels and buttons are shown and
// whether a button can be pressed, the fill of the energy bar and of each animal's
// health bar, its own dog, and the animals and food that the camera on screen shows
// (in its view and not behind the terrain, a rock, a tree or a wall), remembered
// where last seen. Its sense of the way round what stands between it and where it
// goes is the navigation mesh's path. It reads no hidden state: no counters, no
// timers, no random seeds, nothing an animal is about to do.
//
// It closes the instruction and how-to-play panels, acts on the attack hints,
// uses the special attack when its button is ready, eats when its energy runs low
// and it knows of food, otherwise walks to the nearest living animal it knows of
// and bites it within reach, and looks around for more when it knows of none. It
// stops acting when an end panel shows (and acts again if play goes on).
class Autoplay {
public:
    // Plays from the next frame on, while this object lives; `on` false: never.
    explicit Autoplay(Engine& engine, bool on = true);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

private:
    class Player;
    std::shared_ptr<Player> player_;
};

}  // namespace hound
