#include "level/timer.h"

#include "dog/CrocodileController.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "level/GraphicsControls.h"
#include "level/SimulationControls.h"

namespace hound {

namespace {

// Energy lost per drained frame. A step per frame, not per second: at 60 frames
// a second a full bar lasts 10,000 frames, about 167 seconds.
constexpr float kDrainPerFrame = 1e-4f;
// At or below this energy the bar turns red. Compared in double precision, so a
// bar at the single-precision 0.3 (a little above) stays white for one more frame
// while the director's hunger warning, compared in single precision, already shows.
constexpr double kLowEnergy = 0.3;

}  // namespace

void timer::staticFields(FieldVisitor& v) { v("instance", instance); }

void timer::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("starttimer", starttimer);
}

void timer::methods(MethodRegistrar& r) { r("fill", &timer::fill); }

void timer::Start() {
    instance = this;
    // Off until the intro's instruction panel closes.
    starttimer = false;
    Invoke("fill", 2);
}

void timer::fill() { SimulationControls::instance->EnergyBar->setFillAmount(1); }

void timer::Update() {
    if (!starttimer) return;
    Image& bar = *SimulationControls::instance->EnergyBar;
    bar.setFillAmount(bar.fillAmount() - kDrainPerFrame);
    bar.color = static_cast<double>(bar.fillAmount()) <= kLowEnergy ? Color::red() : Color::white();
    if (bar.fillAmount() <= 0) {
        // Out of energy: the dog stops where it stands and the level fails.
        CrocodileController& dog = *CrocodileController::instance;
        dog.hideControlsPlayer();
        if (dog.joystick) dog.joystick->resetControls();
        GraphicsControls::instance->FailedOnClick();
    }
}

}  // namespace hound
