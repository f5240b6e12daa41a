// The ad network's thread and the frame loop together: whatever the threads do
// meanwhile, the frame's pump hands every granted reward over once, on the main
// thread, and a run repeats exactly. Run under ThreadSanitizer by tools/tsan.sh.
#include <atomic>
#include <thread>

#include "LevelTest.h"

namespace hound::test {
namespace {

class AdThreads : public LevelTest {};

TEST_F(AdThreads, each_reward_a_watched_video_grants_is_paid_once_while_other_threads_post_work) {
    engine().store().set(prefs::kCoins, 0);
    adClient().network().latencySeconds = 0.05;
    loadOrFail("Menu");
    wait(kAdsReadySeconds);

    // Another thread keeps handing work to the main thread through the client, as a
    // platform's callbacks do.
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    int ran = 0;
    std::thread other([&] {
        while (!stop.load()) {
            adClient().runOnMainThread([&ran] { ++ran; });
            posted.fetch_add(1);
            std::this_thread::yield();
        }
    });

    // Videos closed after watch times around the five seconds that earn the reward.
    const double watches[] = {1, 4.9, 5, 7.5, 0.2, 5.05, 12, 4.95, 6};
    int earned = 0;
    for (double watched : watches) {
        GoogleAdMobControllerM::Instance->ShowRewardedAd();
        ASSERT_TRUE(adClient().shownFullScreen()) << watched;
        wait(watched);
        if (watched >= kRewardedWatchSeconds) ++earned;
        adClient().closeFullScreen();
        wait(0.2);  // the next video loads
    }
    stop = true;
    other.join();
    frames(1);

    EXPECT_EQ(saved(prefs::kCoins), 50 * earned);
    EXPECT_EQ(ran, posted.load()) << "every action posted ran, once";
}

}  // namespace
}  // namespace hound::test
