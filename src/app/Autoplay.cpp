#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneView.h"
#include "engine/ui/Image.h"
#include "engine/ui/Pressable.h"
#include "level/FloatingHealthBars.h"
#include "level/SimulationControls.h"

namespace hound {

namespace {

// The HUD as the player knows it: its panels and buttons, by name.
constexpr const char* kHud = "HUD";
constexpr const char* kEndPanels[] = {"Cleared", "Failed"};
constexpr const char* kDialogs[] = {"Instructions", "HowToPlay"};  // closed with their button
constexpr const char* kHints[] = {"AttackHint", "SpAttackHint"};    // taken up with their button
constexpr const char* kStick = "Joystick";
constexpr const char* kBite = "AttackButton";
constexpr const char* kSpecial = "SpAttackButton";
constexpr const char* kEat = "EatButton";
constexpr const char* kEnergyBar = "HUD/PlayScreen/Energy/Fill";
constexpr const char* kDogTag = "Player";
constexpr const char* kFoodTag = "Foods";

// How it plays: metres, degrees and seconds of real time, the player's own clock.
constexpr float kHungry = 0.4f;         // energy at which it goes for food
constexpr float kFed = 0.95f;           // and eats on until this
constexpr float kMealReach = 3.5f;      // stands this close to food (the dog eats within 5)
constexpr double kMealStarts = 1;       // and waits this long for its energy to rise
constexpr float kBiteReach = 6.5f;      // bites an animal this close (the bite reaches some 10 from the head)
constexpr float kBiteAim = 12;          // standing within this angle of the dog's heading
constexpr float kTurnOnSpot = 0.35f;    // a light push of the stick turns the dog with little way on
constexpr double kPressEvery = 0.25;    // between two taps of a button it keeps at (a hint's, the bite)
constexpr float kCornerPassed = 1.0f;   // a corner of the way this close is behind it
constexpr double kReplanEvery = 0.5;    // it looks for the way again this often
constexpr float kGoalMoved = 1.5f;      // or when its goal has moved this far
constexpr float kShortOfGoal = 3;       // a way that ends this far from its goal does not get there
constexpr float kGone = 6;              // an animal not seen where remembered, from this close, has moved on
constexpr float kBodyHeight = 0.8f;     // where it looks at an animal: its body above its feet
constexpr double kStuckAfter = 1;       // holding the stick this long with the dog moving less than
constexpr float kStuckMoved = 1;        // this far means something holds it
constexpr double kDodgeFor = 0.7;       // then it steps aside for this long
constexpr double kStanceEnds = 3;       // and bites to end a bite's stance no more often than this
constexpr double kSpinFor = 2.5;        // a look round: a tight turn of the dog, and its camera with it
constexpr float kSearchRadius = 16;     // looking for animals, it walks to points this far round its start,
constexpr int kSearchRounds = 3;        // and two and three times as far in the rounds after
constexpr float kSearchReached = 3;      // a point this close is reached
constexpr double kSearchFor = 15;       // giving up on a point it cannot reach after this long

Vec3 flat(Vec3 v) { return Vec3(v.x, 0, v.z); }
float flatDistance(Vec3 a, Vec3 b) { return glm::length(flat(a - b)); }

// Food it stands by to eat: since when, and its energy then.
struct Meal {
    Ref<GameObject> food;
    float energy = 0;
    double since = 0;
};

// A thing on screen, kept where it was last seen.
struct Sighting {
    Ref<GameObject> thing;
    Vec3 at{0};
    bool inView = false;  // this frame
};

}  // namespace

class Autoplay::Player {
public:
    explicit Player(Engine& engine) : engine_(engine) {}

    // One look at the screen and what the player does about it, before a frame.
    void play() {
        now_ = engine_.time.realTime();
        GameObject* hud = GameObject::Find(kHud);
        if (hud != hud_.get()) {
            // A level came up (or went, for the menu): it is on the screen once its
            // first frame has drawn it.
            hud_ = Ref<GameObject>(hud);
            forget();
            return;
        }
        if (!hud) return;
        for (const char* panel : kEndPanels)
            if (shown(panel)) {
                letGo();
                return;
            }
        look();
        for (const char* dialog : kDialogs)
            if (GameObject* close = buttonOn(dialog)) {
                letGo();
                tap(close);
                return;
            }
        for (const char* hint : kHints)
            if (GameObject* go = buttonOn(hint)) {
                // A hint holds the dog until the player acts on it.
                letGo();
                tap(go);
                return;
            }
        GameObject* dog = GameObject::FindWithTag(kDogTag);
        if (!dog || !shown(kStick) || !Camera::main()) {
            // The controls are away (a special attack's glide, the level's end), or
            // the player's camera is (the cut-scene): nothing to steer by.
            letGo();
            return;
        }
        hunt(dog->transform());
    }

    // Before every frame's input stage, for as long as the player lives.
    static void playEachFrame(const std::shared_ptr<Player>& player) {
        player->engine_.atNextFrame([weak = std::weak_ptr<Player>(player)] {
            if (std::shared_ptr<Player> p = weak.lock()) {
                p->play();
                playEachFrame(p);
            }
        });
    }

private:
    // --- what it sees ---------------------------------------------------------------

    static bool shown(const char* nameOrPath) { return GameObject::Find(nameOrPath) != nullptr; }

    // The first button shown on the panel `name`, when the panel is up.
    static GameObject* buttonOn(const char* name) {
        GameObject* panel = GameObject::Find(name);
        if (!panel) return nullptr;
        GameObject* found = nullptr;
        forEachInHierarchy(*panel, [&](GameObject& g) {
            if (!found && g.activeInHierarchy() && pressable(g)) found = &g;
        });
        return found;
    }

    static Pressable* pressable(GameObject& g) {
        for (const auto& comp : g.components())
            if (auto* p = dynamic_cast<Pressable*>(comp.get()); p && comp->enabled()) return p;
        return nullptr;
    }

    // The button is on the screen and takes a press (a special attack's meter that
    // is running greys it out).
    static GameObject* ready(const char* name) {
        GameObject* g = GameObject::Find(name);
        Pressable* p = g ? pressable(*g) : nullptr;
        return p && p->interactable() ? g : nullptr;
    }

    static bool alive(GameObject& animal) {
        const FloatingHealthBars* bar = animal.GetComponent<FloatingHealthBars>();
        return !bar || !bar->HealthImage || bar->HealthImage->fillAmount() > 0;
    }

    // Takes in the screen: the energy bar, and the animals and food that the camera
    // on screen shows, where they stand now.
    void look() {
        if (GameObject* bar = GameObject::Find(kEnergyBar))
            if (const Image* fill = bar->GetComponent<Image>()) energy_ = fill->fillAmount();

        for (Sighting& s : animals_) s.inView = false;
        for (Sighting& s : food_) s.inView = false;
        CameraView view;
        if (activeCamera(view)) {
            const Mat4 toClip = viewProjectionOf(view, view.camera->aspect());
            const unsigned obstacles = engine_.layers.GetMask({"World"});
            auto sees = [&](Vec3 p) {
                const Vec4 c = toClip * Vec4(p, 1);
                if (!(c.w > 0 && std::fabs(c.x) <= c.w && std::fabs(c.y) <= c.w && std::fabs(c.z) <= c.w)) return false;
                const Vec3 ray = p - view.position;
                const float d = glm::length(ray);
                return d == 0 || !Physics::Raycast(view.position, ray / d, d, obstacles);
            };
            for (Scene* scene : engine_.world.loadedScenes())
                for (GameObject* root : scene->roots()) spot(*root, sees);
        }
        auto gone = [](const Sighting& s) { return !s.thing || !s.thing->activeInHierarchy(); };
        std::erase_if(animals_, [&](const Sighting& s) { return gone(s) || !alive(*s.thing); });
        // Food eaten ends whatever meal held the dog: what was set aside is food again.
        if (std::erase_if(food_, gone) > 0) passedOver_.clear();
    }

    template <class Sees>
    void spot(GameObject& g, const Sees& sees) {
        if (!g.activeSelf()) return;
        const std::string& tag = g.tag();
        if (isAnimalKind(tag)) {
            if (alive(g) && sees(g.transform().position() + Vec3(0, kBodyHeight, 0))) saw(animals_, g);
            return;
        }
        if (tag == kFoodTag) {
            const bool passedOver = std::any_of(passedOver_.begin(), passedOver_.end(),
                                                [&](const Ref<GameObject>& f) { return f.get() == &g; });
            if (!passedOver && sees(g.transform().position())) saw(food_, g);
            return;
        }
        for (Transform* child : g.transform().children()) spot(child->gameObject(), sees);
    }

    static void saw(std::vector<Sighting>& known, GameObject& g) {
        auto it = std::find_if(known.begin(), known.end(), [&](const Sighting& s) { return s.thing.get() == &g; });
        if (it == known.end()) it = known.insert(known.end(), Sighting{Ref<GameObject>(&g)});
        it->at = g.transform().position();
        it->inView = true;
    }

    void forget() {
        animals_.clear();
        food_.clear();
        passedOver_.clear();
        meal_.reset();
        home_.reset();
        search_.reset();
        path_.clear();
        stickHeld_ = false;
    }

    // The nearest of `known` to `from`.
    static const Sighting* nearest(const std::vector<Sighting>& known, Vec3 from) {
        const Sighting* best = nullptr;
        for (const Sighting& s : known)
            if (!best || flatDistance(s.at, from) < flatDistance(best->at, from)) best = &s;
        return best;
    }

    // --- what it does ---------------------------------------------------------------

    void hunt(const Transform& dog) {
        const Vec3 at = dog.position();
        if (!home_) home_ = at;
        // What it remembers and cannot see from close by has moved on.
        std::erase_if(animals_, [&](const Sighting& s) { return !s.inView && flatDistance(s.at, at) < kGone; });

        if (energy_ < kHungry) hungry_ = true;
        if (energy_ >= kFed) hungry_ = false;
        if (hungry_)
            if (const Sighting* meal = nearest(food_, at)) {
                eat(*meal, at);
                return;
            }
        if (GameObject* special = ready(kSpecial); special && !animals_.empty()) {
            letGo();
            press(special);
            return;
        }
        if (const Sighting* prey = nearest(animals_, at)) {
            attack(*prey, dog);
            return;
        }
        search(at);
    }

    void eat(const Sighting& meal, Vec3 at) {
        if (flatDistance(meal.at, at) > kMealReach) {
            meal_.reset();
            // Food it cannot get to is no meal.
            if (!walkTo(meal.at, at)) passOver(meal);
            return;
        }
        // Standing by it, the dog eats; the eat button says so too. A meal begun
        // elsewhere and left half eaten keeps the dog from starting on this one:
        // when the energy does not rise, it goes for other food.
        letGo();
        if (GameObject* button = ready(kEat)) tap(button);
        if (!meal_ || meal_->food.get() != meal.thing.get())
            meal_ = Meal{meal.thing, energy_, now_};
        else if (now_ - meal_->since > kMealStarts && energy_ <= meal_->energy)
            passOver(meal);
    }

    // Sets a food item aside until some food is eaten.
    void passOver(const Sighting& meal) {
        passedOver_.push_back(meal.thing);
        const GameObject* item = meal.thing.get();
        std::erase_if(food_, [&](const Sighting& s) { return s.thing.get() == item; });
        meal_.reset();
    }

    void attack(const Sighting& prey, const Transform& dog) {
        const Vec3 at = dog.position();
        const Vec3 toPrey = flat(prey.at - at);
        const float d = glm::length(toPrey);
        if (d > kBiteReach) {
            // Where the way does not reach (an animal up on a rock), straight at it.
            if (!walkTo(prey.at, at)) steer(toPrey, 1, at);
            return;
        }
        GameObject* bite = ready(kBite);
        if (!bite) {
            // A level without the bite: it waits by the animal for the special attack.
            letGo();
            return;
        }
        const Vec3 heading = flat(dog.forward());
        const float off = d > 0 && glm::length(heading) > 0
                              ? std::acos(std::clamp(glm::dot(heading, toPrey) / (glm::length(heading) * d), -1.f, 1.f)) *
                                    kRad2Deg
                              : 0;
        if (off > kBiteAim) {
            steer(toPrey, kTurnOnSpot, at);
            return;
        }
        letGo();
        tap(bite);
    }

    // Knowing of no animal, it looks round where it stands, then walks on to the
    // next point of a star round its start, wider each round, and looks again.
    void search(Vec3 at) {
        if (now_ < spinUntil_) {
            hold(Vec2(1, 0), at);
            return;
        }
        if (search_ && flatDistance(*search_, at) >= kSearchReached && now_ <= searchUntil_) {
            walkTo(*search_, at);
            return;
        }
        if (search_) {
            search_.reset();
            spinUntil_ = now_ + kSpinFor;
            return;
        }
        // Each leg turns 135 degrees, so that it crosses the level; a point off the
        // ground it can walk on gives way to the nearest place it can reach.
        const int leg = searchLeg_++;
        const float a = static_cast<float>((leg * 135) % 360) * kDeg2Rad;
        const float r = kSearchRadius * static_cast<float>(1 + (leg / 8) % kSearchRounds);
        const Vec3 point = *home_ + Vec3(std::sin(a), 0, std::cos(a)) * r;
        std::vector<Vec3> way;
        search_ = engine_.system<Navigation>().CalculatePath(at, point, way) ? way.back() : point;
        searchUntil_ = now_ + kSearchFor;
    }

    // --- moving -----------------------------------------------------------------------

    // Along the navigation mesh's way to `goal`. False when the way ends short of it,
    // and the dog stands at that end.
    bool walkTo(Vec3 goal, Vec3 at) {
        if (path_.empty() || now_ >= replanAt_ || flatDistance(goal, plannedFor_) > kGoalMoved) {
            if (!engine_.system<Navigation>().CalculatePath(at, goal, path_)) path_ = {at, goal};
            plannedFor_ = goal;
            replanAt_ = now_ + kReplanEvery;
        }
        if (flatDistance(path_.back(), goal) > kShortOfGoal && flatDistance(path_.back(), at) < kCornerPassed) {
            letGo();
            return false;
        }
        Vec3 next = goal;
        for (std::size_t i = 1; i < path_.size(); ++i)
            if (flatDistance(path_[i], at) > kCornerPassed) {
                next = path_[i];
                break;
            }
        steer(flat(next - at), 1, at);
        return true;
    }

    // Holds the stick toward `way` (world, across the ground): the stick's up is the
    // camera's forward.
    void steer(Vec3 way, float strength, Vec3 at) {
        const Camera* camera = Camera::main();
        if (!camera || glm::length(way) == 0) {
            letGo();
            return;
        }
        float angle = std::atan2(way.x, way.z) - camera->transform().eulerAngles().y * kDeg2Rad;
        if (now_ < dodgeUntil_) angle += dodgeSide_ * 90 * kDeg2Rad;
        hold(Vec2(std::sin(angle), std::cos(angle)) * strength, at);
    }

    void hold(Vec2 stick, Vec3 at) {
        // Something holds the dog where it is (a prop the way does not know of, an
        // animal in the way, the stance that a bite which hit leaves the dog in): it
        // steps aside, and bites at nothing, which ends the stance.
        if (glm::length(stick) < 0.5f || !stickHeld_) {
            stuckFrom_ = at;
            stuckCheckAt_ = now_ + kStuckAfter;
        } else if (now_ >= stuckCheckAt_) {
            if (flatDistance(at, stuckFrom_) < kStuckMoved) {
                // The stance ends a while after a bite that met nothing; a bite before
                // then puts its end off again.
                if (GameObject* bite = ready(kBite); bite && now_ >= unstickBiteAt_) {
                    press(bite);
                    unstickBiteAt_ = now_ + kStanceEnds;
                }
                dodgeUntil_ = now_ + kDodgeFor;
                dodgeSide_ = -dodgeSide_;
            }
            stuckFrom_ = at;
            stuckCheckAt_ = now_ + kStuckAfter;
        }
        stickHeld_ = true;
        engine_.system<Input>().stickEvent(stick);
    }

    void letGo() {
        if (!stickHeld_) return;
        stickHeld_ = false;
        engine_.system<Input>().stickEvent(std::nullopt);
    }

    // A press, as the runner's `press` makes it.
    void press(GameObject* button) {
        if (Pressable* p = pressable(*button); p && p->interactable()) p->press();
        lastPress_ = now_;
    }

    // A press of a button that it keeps at, no faster than a finger taps.
    void tap(GameObject* button) {
        if (now_ - lastPress_ >= kPressEvery) press(button);
    }

    Engine& engine_;
    Ref<GameObject> hud_;
    double now_ = 0;
    float energy_ = 1;
    bool hungry_ = false;
    std::vector<Sighting> animals_, food_;
    std::vector<Ref<GameObject>> passedOver_;  // food that would not feed the dog
    std::optional<Meal> meal_;                 // the food it stands by to eat

    std::vector<Vec3> path_;
    Vec3 plannedFor_{0};
    double replanAt_ = 0;

    bool stickHeld_ = false;
    Vec3 stuckFrom_{0};
    double stuckCheckAt_ = 0;
    double dodgeUntil_ = 0;
    double unstickBiteAt_ = 0;
    float dodgeSide_ = 1;
    double lastPress_ = -1;

    std::optional<Vec3> home_, search_;
    double searchUntil_ = 0, spinUntil_ = 0;
    int searchLeg_ = 0;
};

Autoplay::Autoplay(Engine& engine, bool on) {
    if (!on) return;
    player_ = std::make_shared<Player>(engine);
    Player::playEachFrame(player_);
}

Autoplay::~Autoplay() = default;

}  // namespace hound
