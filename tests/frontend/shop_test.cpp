// The dog carousel and the dog shop of the real menu scene, played headless
// through the runner: which dog stands on show, what the shop offers for it,
// what a purchase costs and saves, and which dog then plays the level.
#include <algorithm>
#include <cmath>

#include "MenuTest.h"
#include "ads/GoogleAdMobControllerM.h"
#include "engine/ui/Text.h"
#include "frontend/SavedKeys.h"

namespace hound::test {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Drives the menu by text scripts of store, press, touch and wait lines, then checks the JSON
// state the run leaves behind: the static dog counter, the dogs on show, the store, the events and
// the offer. Scripts put coins in the store ahead of the first frame, step the carousel to a dog
// and then press. The offer reader makes checks of its own, so tests that read an offer also test
// that its parts agree. The closing reward test instead works on an engine inside the test
// process, where it can look before another frame runs.
const std::string kOffer = "Canvas/DogSelection/Offer/";

// What the shop offers for the dog on display.
struct Offer {
    bool next;              // the way on with the dog
    std::vector<int> buy;   // the dogs (1..3) whose buy button, lock and price show
};

// Takes the buy button as the measure and expects the lock and the price to match it, so a
// half-shown offer fails the calling test yet still comes back for its own checks. The loop starts
// at 1 because dog 0 is owned from the start.
Offer offerShown(const json& d) {
    Offer out{active(d, kOffer + "Next"), {}};
    for (int dog = 1; dog <= 3; ++dog) {
        const std::string n = std::to_string(dog);
        const bool buy = active(d, kOffer + "Buy " + n);
        EXPECT_EQ(active(d, kOffer + "Lock " + n), buy) << "the lock goes with the buy button of dog " << dog;
        EXPECT_EQ(active(d, kOffer + "Price " + n), buy) << "the price goes with the buy button of dog " << dog;
        if (buy) out.buy.push_back(dog);
    }
    // This one is expected hidden whichever dog is on display, bought or not.
    EXPECT_FALSE(active(d, kOffer + "Locked"));
    return out;
}

// The frame after the press lets the click take effect before the state is read. A test that needs
// two clicks within one frame has to write the press lines itself.
std::string buyButton(int dog) { return "press " + kOffer + "Buy " + std::to_string(dog) + "\nframes 1\n"; }

// A count, not a mere search, so that an event sent twice for one purchase fails.
int count(const std::vector<std::string>& all, const std::string& one) {
    return static_cast<int>(std::count(all.begin(), all.end(), one));
}

// The dogs for sale: index, price in bones, the key that marks it owned, its event.
struct ForSale {
    int dog;
    int price;
    const char* key;
    const char* event;
};
// The number in the key and in the event runs one ahead of the index: dog 1 is saved as Dogs2.
const ForSale kForSale[] = {{1, 500, "Dogs2", "Unlocked_Dog2"},
                            {2, 1000, "Dogs3", "Unlocked_Dog3"},
                            {3, 2000, "Dogs4", "Unlocked_Dog4"}};

// --- the carousel ------------------------------------------------------------------------

TEST(DogCarousel, steps_through_the_four_dogs_one_at_a_time_and_stops_at_both_ends) {
    struct Case {
        std::string steps;
        int dog;
    };
    // Presses past an end are lost, not stored up: three steps right and four left go 3, 2, 1, 0
    // and stay at 0, and five steps right stop at 3.
    const Case cases[] = {
        {"", 0},
        {kDogLeft, 0},
        {kDogRight, 1},
        {dogSteps(2), 2},
        {dogSteps(3), 3},
        {dogSteps(5), 3},
        {dogSteps(3) + kDogLeft, 2},
        {dogSteps(3) + kDogLeft + kDogLeft + kDogLeft + kDogLeft, 0},
    };
    for (const Case& c : cases) {
        json d = runMenu("frames 1\n" + kPlay + c.steps);
        // The counter, the model and the caption are checked separately, since the counter could
        // move on while the scene still shows the old dog.
        EXPECT_EQ(d["statics"]["Menu"]["DogsCounter"], c.dog) << c.steps;
        EXPECT_THAT(dogsOnShow(d), ElementsAre(c.dog)) << c.steps;
        EXPECT_TRUE(active(d, "Dogs/Dog " + std::to_string(c.dog) + "/Caption/Name")) << c.steps;
    }
}

TEST(DogCarousel, the_chosen_dog_stands_on_the_main_panel_and_leaves_with_the_level_selection) {
    struct Case {
        std::string presses;
        std::vector<int> shown;
    };
    const std::string back = "press Canvas/DogSelection/Back\nframes 1\n";
    // Covers both directions: the dog goes when the levels or the shop open, and is there again
    // after the way back or the shop's ChooseDog.
    const Case cases[] = {
        {kPlay + dogSteps(2) + back, {2}},
        {kPlay + kGoWithDog, {}},
        {kPlay + kGoWithDog + "press Canvas/LevelSelection/Back\nframes 1\n", {0}},
        {"press Canvas/MainPanel/Shop\nframes 1\n", {}},
        {"press Canvas/MainPanel/Shop\nframes 1\npress Canvas/Shop/Box/ChooseDog\nframes 1\n", {0}},
    };
    for (const Case& c : cases) {
        json d = runMenu("frames 1\n" + c.presses);
        EXPECT_THAT(dogsOnShow(d), ::testing::ElementsAreArray(c.shown)) << c.presses;
    }
}

TEST(DogCarousel, the_displays_own_operations_hide_and_show_the_chosen_dog) {
    const std::string display = "Canvas/DogSelection:dogexit.";
    // This run proves that dogfalse alone hides the dog; without it, the second run would pass
    // even if nothing had ever been hidden.
    json hidden = runMenu("frames 1\n" + kPlay + dogSteps(1) + "call " + display + "dogfalse\nframes 1");
    EXPECT_THAT(dogsOnShow(hidden), IsEmpty());
    json shown = runMenu("frames 1\n" + kPlay + dogSteps(1) + "call " + display + "dogfalse\ncall " + display +
                         "enableSelectedDog\nframes 1");
    EXPECT_THAT(dogsOnShow(shown), ElementsAre(1));
}

TEST(DogCarousel, the_dog_on_show_turns_on_its_spot_eighteen_degrees_a_second) {
    // One dump a game second apart, 60 frames each: 18 degrees between them.
    auto yaw = [](const json& d) { return object(d, "Dogs/Dog 0/Model")["rotation"][1].get<float>(); };
    json before = runMenu("frames 60");
    json after = runMenu("frames 120");
    // Adding 360 before the remainder keeps the difference right across a full turn: from 350 to 8
    // degrees gives 18. A turn the other way would give 342 and fail.
    float turned = std::fmod(yaw(after) - yaw(before) + 360.0f, 360.0f);
    EXPECT_NEAR(turned, 18.0f, 0.05f);
    EXPECT_EQ(object(after, "Dogs/Dog 0")["rotation"], object(before, "Dogs/Dog 0")["rotation"])
        << "the dog turns, not its spot";
}

// --- the shop -----------------------------------------------------------------------------

TEST(DogShop, a_fresh_install_owns_the_first_dog_and_offers_each_other_dog_on_its_own) {
    for (int dog = 0; dog < 4; ++dog) {
        json d = runMenu("frames 1\n" + kPlay + dogSteps(dog));
        const Offer offer = offerShown(d);
        EXPECT_EQ(offer.next, dog == 0) << dog;
        EXPECT_EQ(offer.buy, dog == 0 ? std::vector<int>{} : std::vector<int>{dog}) << dog;
        EXPECT_THAT(balances(d), Each(std::string("0"))) << dog;
    }
}

TEST(DogShop, a_dog_bought_for_its_price_is_owned_saved_at_once_and_reported_once) {
    for (const ForSale& s : kForSale) {
        // No spare coins tests that exactly the price is enough: 500 buys dog 1 and leaves 0,
        // while 750 leaves 250.
        for (int spare : {0, 250}) {
            const int coins = s.price + spare;
            json d = runMenu("store Coins " + std::to_string(coins) + "\nframes 1\n" + kPlay + dogSteps(s.dog) +
                             buyButton(s.dog));
            const std::string label = std::string(s.key) + " with " + std::to_string(coins);
            EXPECT_EQ(d["store"][s.key], 1) << label;
            EXPECT_EQ(d["store"]["Coins"], spare) << label;
            // An empty list of unsaved keys is what shows that the purchase was written at once
            // and not left for a later save.
            EXPECT_THAT(d["unsaved"].get<std::vector<std::string>>(), IsEmpty()) << label;
            EXPECT_EQ(count(events(d), s.event), 1) << label;
            EXPECT_THAT(balances(d), Each(std::to_string(spare))) << label;
            const Offer offer = offerShown(d);
            EXPECT_TRUE(offer.next) << label;
            EXPECT_THAT(offer.buy, IsEmpty()) << label;
            // No other dog came with it.
            for (const ForSale& other : kForSale) {
                if (other.dog != s.dog) {
                    EXPECT_FALSE(d["store"].contains(other.key)) << label << " " << other.key;
                }
            }
        }
    }
}

TEST(DogShop, one_bone_short_the_dog_is_refused_with_the_message_for_five_seconds_and_nothing_is_written) {
    for (const ForSale& s : kForSale) {
        Snapshots shots;
        const int coins = s.price - 1;
        // One run is looked at three times: right after the refusal, 4.9 seconds on and 5.1
        // seconds on, which brackets the five seconds of the message.
        RunResult r = runHound("store Coins " + std::to_string(coins) + "\nframes 1\n" + kPlay + dogSteps(s.dog) +
                                   buyButton(s.dog) + shots.at("refused") + "\nwait 4.9\n" + shots.at("still") +
                                   "\nwait 0.2\n" + shots.at("after"),
                               {"--scene", "Menu"});
        // Stops here if the run failed, since the snapshots read below come from it.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        for (const char* moment : {"refused", "still", "after"}) {
            json d = shots[moment];
            const std::string label = std::string(s.key) + " " + moment;
            EXPECT_FALSE(d["store"].contains(s.key)) << label;
            EXPECT_EQ(d["store"]["Coins"], coins) << label;
            EXPECT_THAT(d["unsaved"].get<std::vector<std::string>>(), IsEmpty()) << label;
            EXPECT_THAT(events(d), Not(Contains(std::string(s.event)))) << label;
            EXPECT_EQ(offerShown(d).buy, std::vector<int>{s.dog}) << label;
            // The message and the hint take turns, one hidden while the other shows. The moment is
            // made a std::string so that the text is compared, not two pointers.
            EXPECT_EQ(active(d, kOffer + "NotEnoughBones"), std::string(moment) != "after") << label;
            EXPECT_EQ(active(d, "Canvas/DogSelection/EarnHint"), std::string(moment) == "after") << label;
        }
    }
}

TEST(DogShop, two_clicks_on_the_buy_button_in_one_frame_pay_for_the_dog_once) {
    const std::string click = "press " + kOffer + "Buy 1\n";
    // No frame stands between the clicks, and 1200 would pay for two purchases at 500: a second
    // charge would leave 200 in place of 700.
    json d = runMenu("store Coins 1200\nframes 1\n" + kPlay + dogSteps(1) + click + click + "frames 2");
    EXPECT_EQ(d["store"]["Dogs2"], 1);
    EXPECT_EQ(d["store"]["Coins"], 700);
    EXPECT_EQ(count(events(d), "Unlocked_Dog2"), 1);
}

TEST(DogShop, a_dog_not_yet_bought_cannot_be_taken_on_where_the_way_on_stands) {
    // The way on and the buy button share their place, (250, 305) px: for a dog not
    // bought a touch there is an attempt to buy it, never a way to the levels.
    const std::string at = "250 305";
    // A touch by position reaches whatever stands at that place, where a press by name would pick
    // the button itself. Down and up fall in separate frames.
    json d = runMenu("frames 1\n" + kPlay + dogSteps(1) + "touch 1 down " + at + "\nframes 1\ntouch 1 up " + at +
                     "\nframes 1");
    EXPECT_THAT(panelsShown(d), ElementsAre(3));
    EXPECT_TRUE(active(d, kOffer + "NotEnoughBones"));
    // The same touch with the owned first dog does lead on, to panel 4, which proves that the
    // place is the right one.
    json owned = runMenu("frames 1\n" + kPlay + "touch 1 down " + at + "\nframes 1\ntouch 1 up " + at + "\nframes 1");
    EXPECT_THAT(panelsShown(owned), ElementsAre(4));
}

TEST(DogShop, a_dog_bought_in_one_run_is_still_owned_in_the_next_which_starts_with_the_first_dog) {
    TempDir data;
    // Runs given the same data directory share one store, which is how the purchase reaches the
    // later runs.
    const std::vector<std::string> dir = {"--data-dir", data.path().string()};
    runMenu("store Coins 1000\nframes 1\n" + kPlay + dogSteps(2) + buyButton(2), dir);
    json next = runMenu("frames 1\n" + kPlay, dir);
    // Ownership is saved but the choice is not: the counter is back at 0 though dog 2 was the last
    // on show.
    EXPECT_EQ(next["statics"]["Menu"]["DogsCounter"], 0);
    EXPECT_THAT(dogsOnShow(next), ElementsAre(0));
    EXPECT_EQ(next["store"]["Coins"], 0);
    json stepped = runMenu("frames 1\n" + kPlay + dogSteps(2), dir);
    EXPECT_TRUE(offerShown(stepped).next);
    EXPECT_THAT(offerShown(stepped).buy, IsEmpty());
}

// --- the chosen dog in the level ------------------------------------------------------------

TEST(DogChoice, the_dog_bought_and_chosen_is_the_one_that_plays_the_level_and_stays_chosen_back_in_the_menu) {
    Snapshots shots;
    // The 2000 coins are exactly the price of dog 3. Level and menu are visited in one run,
    // because the chosen dog is held in a static that a new run would start afresh.
    RunResult r = runHound("store Coins 2000\nframes 1\n" + kPlay + dogSteps(3) + buyButton(3) + kGoWithDog +
                               intoLevel(1) + shots.at("level") +
                               "\ncall HUD:GraphicsControls.MenuBtnOnClick\nwait 0.5\nframes 2\n" + shots.at("menu"),
                           {"--scene", "Menu"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    json level = shots["level"];
    // The scene is asserted first, as the object paths below belong to the gameplay scene.
    ASSERT_EQ(level["scene"], "DogLevelsALL");
    for (int dog = 0; dog < 4; ++dog) EXPECT_EQ(active(level, "Dogs/Dog " + std::to_string(dog)), dog == 3) << dog;
    // The active object alone is not enough: the shared controller instance must also be the one
    // on the chosen dog.
    EXPECT_EQ(level["statics"]["CrocodileController"]["instance"], "Dogs/Dog 3:CrocodileController");
    json menu = shots["menu"];
    ASSERT_EQ(menu["scene"], "Menu");
    EXPECT_EQ(menu["statics"]["Menu"]["DogsCounter"], 3);
    EXPECT_THAT(dogsOnShow(menu), ElementsAre(3));
}

// --- the balance after the menu's rewarded video --------------------------------------------

class MenuReward : public ShippedGameTest {};

TEST_F(MenuReward, the_four_balances_show_fifty_bones_more_at_once) {
    // Set before the scene loads, so that the menu starts from a balance of 120.
    engine().store().set(prefs::kCoins, 120);
    loadOrFail("Menu");
    frames(1);
    // Called after the load and a first frame. No frame follows before the checks, so the labels
    // must change within the call itself: 120 and 50 make 170.
    GoogleAdMobControllerM::Instance->GiveReward();
    for (const char* balance : {"Canvas/MainPanel/Bones/Count", "Canvas/DogSelection/Bones/Count",
                                "Canvas/LevelSelection/Bones/Count", "Canvas/Shop/Box/Bones/Count"})
        EXPECT_EQ(component<Text>(balance).text, "170") << balance;
    EXPECT_EQ(engine().store().get(prefs::kCoins), 170);
    EXPECT_THAT(engine().store().unsavedKeys(), IsEmpty());
}

}  // namespace
}  // namespace hound::test
