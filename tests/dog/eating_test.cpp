// Eating: the dog chooses the last food item within 5 units, fills the meal bar by
// a hundredth and its energy by a tenth per fill step, one fill step per food item
// of the level each frame, and uses the item up when the bar is full.
#include <string>
#include <vector>

#include "DogTest.h"

namespace hound::test {
namespace {

class Eating : public DogTest {
protected:
    void SetUp() override {
        DogTest::SetUp();
        pinDog();  // at the origin
    }
    Image& meal() { return image("HUD/Canvas/MealBar"); }
    Image& energy() { return image("HUD/Canvas/Energy"); }
    // The field afresh, the dog pinned at the origin, the first two food items at
    // `food` and `food1`, and one frame run: the choice is made.
    void chooseBetween(Vec3 food, Vec3 food1) {
        restart();
        loadField();
        pinDog();
        place("Food", food);
        place("Food (1)", food1);
        frames(1);
    }
    // Frames until the meal bar is full, at most `limit`.
    int fillUp(int limit = 200) {
        int n = 0;
        while (meal().fillAmount() < 1 && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
};

TEST_F(Eating, the_first_frame_empties_the_meal_bar_and_hides_its_panels) {
    EatFood::counter = 4;
    meal().setFillAmount(0.6f);
    frames(1);
    EXPECT_EQ(meal().fillAmount(), 0);
    EXPECT_EQ(EatFood::counter, 0);
    EXPECT_FALSE(active("HUD/Canvas/EatFull"));
    EXPECT_FALSE(active("HUD/Canvas/EatButton"));
    EXPECT_TRUE(eater().first);
}

TEST_F(Eating, food_must_be_closer_than_5_units_and_the_button_goes_only_beyond_5) {
    struct Case {
        float distance;
        bool eats, buttonStays;
    } cases[] = {
        {5, false, true},  // exactly 5: no meal, and the button stays
        {5.01f, false, false},
        {4.99f, true, true},
    };
    for (const Case& c : cases) {
        std::string what = "food at " + std::to_string(c.distance);
        restart();
        loadField();
        pinDog();
        frames(1);
        object("HUD/Canvas/EatButton").SetActive(true);  // the scene shows it
        place("Food", Vec3(c.distance, 0, 0));
        frames(1);
        EXPECT_EQ(eater().eatfood, c.eats) << what;
        EXPECT_EQ(eater().value, 0) << what;
        EXPECT_EQ(active("HUD/Canvas/EatButton"), c.buttonStays) << what;
    }
}

TEST_F(Eating, of_two_items_in_reach_the_later_one_in_the_list_is_chosen) {
    struct Case {
        Vec3 food, food1;
    } cases[] = {
        {{3, 0, 0}, {0, 0, 4}},  // the later one is farther
        {{0, 0, 4}, {1, 0, 0}},  // and nearer
    };
    for (const Case& c : cases) {
        chooseBetween(c.food, c.food1);
        EXPECT_TRUE(eater().eatfood);
        EXPECT_EQ(eater().value, 1);
    }
}

TEST_F(Eating, each_frame_gives_one_fill_step_per_food_item_of_the_level) {
    struct Case {
        int items;
        std::vector<float> meal, energy;  // after each eating frame
    } cases[] = {
        {1, {0.01f, 0.02f, 0.03f, 0.04f}, {0.3f, 0.4f, 0.5f, 0.6f}},
        {2, {0.02f, 0.04f, 0.06f, 0.08f}, {0.4f, 0.6f, 0.8f, 1}},
        {3, {0.03f, 0.06f, 0.09f, 0.12f}, {0.5f, 0.8f, 1, 1}},  // the bar holds no more than 1
    };
    for (const Case& c : cases) {
        std::string what = std::to_string(c.items) + " items";
        restart();
        loadField();
        pinDog();
        if (c.items < 3) leaveOut("Food (2)");
        if (c.items < 2) leaveOut("Food (1)");
        place("Food", Vec3(2, 0, 0));
        energy().setFillAmount(0.2f);
        frames(1);  // chooses the item
        ASSERT_TRUE(eater().eatfood) << what;
        EXPECT_EQ(meal().fillAmount(), 0) << what;
        for (std::size_t f = 0; f < c.meal.size(); ++f) {
            frames(1);
            EXPECT_NEAR(meal().fillAmount(), c.meal[f], 1e-5f) << what << ", frame " << f;
            EXPECT_NEAR(energy().fillAmount(), c.energy[f], 1e-5f) << what << ", frame " << f;
        }
        EXPECT_TRUE(active("HUD/Canvas/EatFull")) << what;
    }
}

TEST_F(Eating, a_full_meal_uses_the_item_up_with_a_sound_where_the_dog_stands) {
    leaveOut("Food (1)");
    leaveOut("Food (2)");
    place("Food", Vec3(0, 0, 3));
    place("Dog", Vec3(0, 0, 1));
    frames(1);
    object("HUD/Canvas/EatButton").SetActive(true);
    const int filling = fillUp();
    EXPECT_GE(filling, 100);
    EXPECT_LE(filling, 102);
    ASSERT_TRUE(active("Food"));
    frames(1);

    EXPECT_FALSE(active("Food"));
    EXPECT_EQ(EatFood::counter, 1);
    EXPECT_FALSE(eater().eatfood);
    EXPECT_EQ(eater().value, 0);
    EXPECT_EQ(meal().fillAmount(), 0);
    EXPECT_FALSE(active("HUD/Canvas/EatFull"));
    EXPECT_FALSE(active("HUD/Canvas/EatButton"));
    ASSERT_EQ(played("sounds/eat.wav"), 1);
    const Audio::Played& sound = engine().system<Audio>().played().back();
    EXPECT_EQ(sound.source, "") << "a sound at a point, not on a source";

    // Gone for good: nothing more to eat here.
    frames(60);
    EXPECT_TRUE(eater().Foods.empty());
    EXPECT_FALSE(eater().eatfood);
    EXPECT_EQ(EatFood::counter, 1);
}

TEST_F(Eating, walking_away_pauses_the_meal_until_the_dog_comes_back) {
    leaveOut("Food (1)");
    leaveOut("Food (2)");
    place("Food", Vec3(3, 0, 0));
    frames(11);  // one to choose, ten to fill
    ASSERT_NEAR(meal().fillAmount(), 0.1f, 1e-5f);

    place("Dog", Vec3(-10, 0, 0));
    frames(30);
    EXPECT_NEAR(meal().fillAmount(), 0.1f, 1e-5f) << "neither filled nor drained";
    EXPECT_TRUE(eater().eatfood);
    EXPECT_TRUE(active("HUD/Canvas/EatFull"));

    place("Dog", Vec3(0, 0, 0));
    frames(1);
    EXPECT_NEAR(meal().fillAmount(), 0.11f, 1e-5f);

    // Giving up drains the bar within a second of game time.
    eater().stopEat();
    place("Dog", Vec3(-10, 0, 0));
    frames(5);
    EXPECT_NEAR(meal().fillAmount(), 0.01f, 1e-5f);
    EXPECT_TRUE(active("HUD/Canvas/EatFull"));
    frames(2);
    EXPECT_EQ(meal().fillAmount(), 0);
    EXPECT_FALSE(active("HUD/Canvas/EatFull"));
}

TEST_F(Eating, after_a_finish_the_rest_of_the_list_feeds_from_the_item_at_index_0_even_one_just_used_up) {
    struct Case {
        const char* what;
        Vec3 food, food1;  // "Food" is first in the list, "Food (1)" second
        int chosen;
        float meal, energy;  // after the frame of the finish
        bool more;           // an item is left in reach for the next meal
    } cases[] = {
        // The first entry finishes "Food (1)"; the other two each give "Food" a fill step.
        {"the first item in reach", {3, 0, 0}, {0, 0, 4}, 1, 0.02f, 0.3f, true},
        // The item finished is the first one: used up, it is still the list's first
        // entry, and the two entries after it each take a fill step from it.
        {"the finished item first", {3, 0, 0}, {100, 0, -100}, 0, 0.02f, 0.3f, false},
        {"the first item out of reach", {20, 0, 0}, {0, 0, 4}, 1, 0, 0.1f, false},
    };
    for (const Case& c : cases) {
        chooseBetween(c.food, c.food1);
        ASSERT_EQ(eater().value, c.chosen) << c.what;
        meal().setFillAmount(1);  // full: the first entry of the next frame finishes the meal
        energy().setFillAmount(0.1f);
        frames(1);

        EXPECT_FALSE(active(c.chosen == 0 ? "Food" : "Food (1)")) << c.what;
        EXPECT_EQ(EatFood::counter, 1) << c.what;
        EXPECT_FALSE(eater().eatfood) << c.what;
        EXPECT_NEAR(meal().fillAmount(), c.meal, 1e-6f) << c.what;
        EXPECT_NEAR(energy().fillAmount(), c.energy, 1e-6f) << c.what;
        EXPECT_EQ(active("HUD/Canvas/EatFull"), c.meal > 0) << c.what;

        // The next frame's list no longer holds the item used up; an item in reach
        // is chosen from the new list.
        frames(1);
        EXPECT_EQ(eater().Foods.size(), 2u) << c.what;
        EXPECT_EQ(eater().eatfood, c.more) << c.what;
    }
}

TEST_F(Eating, a_choice_that_the_list_no_longer_holds_counts_as_absent) {
    place("Food (2)", Vec3(3, 0, 0));
    frames(1);
    ASSERT_EQ(eater().value, 2);
    frames(5);
    const float eaten = meal().fillAmount();
    ASSERT_GT(eaten, 0);
    object("HUD/Canvas/EatButton").SetActive(true);

    // Someone else takes the item away: the list is one shorter, index 2 is gone.
    object("Food (2)").SetActive(false);
    place("Food (1)", Vec3(0, 0, 2));
    frames(10);
    EXPECT_EQ(meal().fillAmount(), eaten) << "nothing filled";
    EXPECT_TRUE(active("Food (1)")) << "nothing finished";
    EXPECT_TRUE(active("HUD/Canvas/EatButton")) << "nothing hidden";
    EXPECT_TRUE(eater().eatfood);
    EXPECT_EQ(EatFood::counter, 0);
}

TEST_F(Eating, without_food_the_bar_only_drains) {
    leaveOut("Food");
    leaveOut("Food (1)");
    leaveOut("Food (2)");
    frames(1);
    meal().setFillAmount(0.5f);
    object("HUD/Canvas/EatFull").SetActive(true);
    frames(10);
    EXPECT_NEAR(meal().fillAmount(), 0.3f, 1e-5f);
    EXPECT_TRUE(active("HUD/Canvas/EatFull"));
    frames(17);
    EXPECT_EQ(meal().fillAmount(), 0);
    EXPECT_FALSE(active("HUD/Canvas/EatFull"));
    EXPECT_FALSE(eater().eatfood);
    EXPECT_TRUE(eater().Foods.empty());
}

}  // namespace
}  // namespace hound::test
