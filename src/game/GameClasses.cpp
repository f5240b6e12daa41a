#include "game/GameClasses.h"

#include "ads/GoogleAdMobControllerM.h"
#include "animals/Animal_attack.h"
#include "animals/DamageManager.h"
#include "animals/PatrolBehavior.h"
#include "animals/breakableObject.h"
#include "cameras/Rotate.h"
#include "cameras/Rotateee.h"
#include "cameras/camerarotate.h"
#include "cameras/cameratofollow.h"
#include "cameras/playercamera.h"
#include "cameras/cameraControl.h"
#include "cameras/cameraFollow.h"
#include "cameras/cameraPivot.h"
#include "cameras/cameraTrigger.h"
#include "dog/CrocodileController.h"
#include "dog/EatFood.h"
#include "dog/FeetIkJugarh.h"
#include "dog/TargetLocker.h"
#include "dog/TouchTranslator.h"
#include "dog/diableme.h"
#include "engine/core/Registration.h"
#include "frontend/CoinsStore.h"
#include "frontend/FullScreenOption.h"
#include "frontend/Menu.h"
#include "frontend/SoundSwitch.h"
#include "frontend/dogexit.h"
#include "frontend/levelslection.h"
#include "level/DogButtons.h"
#include "level/FloatingHealthBars.h"
#include "level/GraphicsControls.h"
#include "level/SimulationControls.h"
#include "level/cutsceneanim.h"
#include "level/levelStart.h"
#include "level/timer.h"

namespace hound {

// The execution order of every game class, lower first, in every stage of the
// frame (creation order breaks ties). What depends on it:
// - the ad controller wakes before anything that asks it for an ad;
// - the level set-up activates the current level before the director's census
//   counts the active animals;
// - the dog's first frame sets the master volume to 1 before the HUD's first
//   frame sets the level's volume (0.21, or 0 with the sound off);
// - the level set-up switches the other levels off before their intros start,
//   so only the level in play opens its intro;
// - the follow rig's pivot moves before the camera that follows it; the touch
//   look sets the free-look camera's axes before it places itself (after every
//   game class);
// - the followers come after every other late update, so whatever they follow
//   has made its move of the frame.
void registerGameClasses() {
    ClassRegistry& r = ClassRegistry::instance();
    if (r.find("SimulationControls")) return;
    r.add<GoogleAdMobControllerM, Behaviour>("GoogleAdMobControllerM", -100);
    r.add<Menu, Behaviour>("Menu", -50);
    r.add<CoinsStore, Behaviour>("CoinsStore", -40);
    r.add<dogexit, Behaviour>("dogexit", -40);
    r.add<SoundSwitch, Behaviour>("SoundSwitch", -40);
    r.add<levelslection, Behaviour>("levelslection", -30);
    r.add<CrocodileController, Behaviour>("CrocodileController", -20);
    r.add<SimulationControls, Behaviour>("SimulationControls", -10);
    r.add<GraphicsControls, Behaviour>("GraphicsControls", 0);
    r.add<DogButtons, Behaviour>("DogButtons", 5);
    r.add<timer, Behaviour>("timer", 10);
    r.add<levelStart, Behaviour>("levelStart", 15);
    r.add<cutsceneanim, Behaviour>("cutsceneanim", 16);
    r.add<TargetLocker, Behaviour>("TargetLocker", 20);
    r.add<Animal_attack, Behaviour>("Animal_attack", 30);
    r.add<FloatingHealthBars, Behaviour>("FloatingHealthBars", 40);
    r.add<DamageManager, Behaviour>("DamageManager", 50);
    r.add<EatFood, Behaviour>("EatFood", 60);
    r.add<diableme, Behaviour>("diableme", 70);
    r.add<PatrolBehavior, Behaviour>("PatrolBehavior", 80);
    r.add<FeetIkJugarh, Behaviour>("FeetIkJugarh", 90);
    r.add<breakableObject, Behaviour>("breakableObject", 100);
    r.add<camerarotate, Behaviour>("camerarotate", 110);
    r.add<Rotate, Behaviour>("Rotate", 120);
    r.add<Rotateee, Behaviour>("Rotateee", 130);
    r.add<FullScreenOption, Behaviour>("FullScreenOption", 140);
    r.add<TouchTranslator, Behaviour>("TouchTranslator", 150);
    r.add<cameraPivot, Behaviour>("cameraPivot", 160);
    r.add<cameraFollow, Behaviour>("cameraFollow", 161);
    r.add<cameraControl, Behaviour>("cameraControl", 162);
    r.add<cameraTrigger, Behaviour>("cameraTrigger", 163);
    r.add<cameratofollow, Behaviour>("cameratofollow", 200);
    r.add<playercamera, cameratofollow>("playercamera", 210);
}

}  // namespace hound
