/*
 * Mirrors the ad client's state onto scene objects and passes button presses back to it. Awake
 * hands the creatives to the client in list order, and LateUpdate uses the indices the client
 * reports to find the picture and caption again, so that list must keep its order afterwards. The
 * button methods change no scene object themselves: the result shows when a later update reads the
 * client. The consent form follows the same pattern with its own Update.
 */
#include "engine/services/AdScreen.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace hound {

namespace {

HouseAdClient& client() { return engine().system<Services>().ads(); }

// Where the ad client's positions sit on the canvas: anchors and pivot alike.
Vec2 anchorOf(AdPosition position) {
    switch (position) {
        case AdPosition::Top: return {0.5f, 1};
        case AdPosition::Bottom: return {0.5f, 0};
        case AdPosition::TopLeft: return {0, 1};
        case AdPosition::TopRight: return {1, 1};
        case AdPosition::BottomLeft: return {0, 0};
        case AdPosition::BottomRight: return {1, 0};
        case AdPosition::Centre: return {0.5f, 0.5f};
    }
    // Reached only by a value outside the enum, which is treated as the centre.
    return {0.5f, 0.5f};
}

}  // namespace

void AdScreenCreative::fields(FieldVisitor& v) {
    v("name", name);
    v("caption", caption);
    v("banner", banner);
    v("poster", poster);
}

void AdScreen::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("creatives", creatives);
    v("banner", banner);
    v("rectangle", rectangle);
    v("bannerImage", bannerImage);
    v("rectangleImage", rectangleImage);
    v("bannerCaption", bannerCaption);
    v("rectangleCaption", rectangleCaption);
    v("fullScreen", fullScreen);
    v("fullScreenImage", fullScreenImage);
    v("fullScreenCaption", fullScreenCaption);
    v("countdown", countdown);
    v("inspector", inspector);
    v("inspectorList", inspectorList);
}

// Awake follows both references of each creative without testing them, so both must be set. The
// first incomplete creative is reported by name and the rest are not looked at.
std::optional<FieldError> AdScreen::checkFields() const {
    for (const AdScreenCreative& c : creatives)
        if (!c.banner || !c.poster) return FieldError{"creatives", "\"" + c.name + "\" needs a banner and a poster"};
    return std::nullopt;
}

void AdScreen::methods(MethodRegistrar& r) {
    r("Close", &AdScreen::Close);
    r("ClickAd", &AdScreen::ClickAd);
    r("ClickBanner", &AdScreen::ClickBanner);
    r("ClickRectangle", &AdScreen::ClickRectangle);
    r("CloseInspector", &AdScreen::CloseInspector);
}

void AdScreen::Awake() {
    std::vector<HouseAdCreative> inventory;
    // Entry i of the inventory comes from creatives[i]; LateUpdate relies on this match.
    for (const AdScreenCreative& c : creatives)
        inventory.push_back({c.name, c.banner->file(), c.poster->file()});
    client().setInventory(std::move(inventory));
}

void AdScreen::LateUpdate() {
    HouseAdClient& ads = client();
    // Turns a client index into a creative, or null when it is negative or past the end. The
    // callers then show no sprite and the caption "Hound", or "-" in the inspector list.
    const auto creative = [&](int index) -> const AdScreenCreative* {
        return index >= 0 && static_cast<std::size_t>(index) < creatives.size() ? &creatives[static_cast<std::size_t>(index)]
                                                                               : nullptr;
    };
    const auto place = [&](RectTransform& slot, Image& picture, Text& words, const ShownBanner* shown, bool poster) {
        // The slot is switched off when there is no banner for it, and the return below keeps the
        // null pointer from being read.
        slot.gameObject().SetActive(shown != nullptr);
        if (!shown) return;
        slot.anchorMin = slot.anchorMax = slot.pivot = anchorOf(shown->position);
        // With anchors and pivot on the same point, a zero offset sets the banner flush with its
        // edge or corner. The equal anchors also make sizeDelta the full size and not an addition
        // to a stretched one.
        slot.anchoredPosition = Vec2(0);
        slot.sizeDelta = Vec2(static_cast<float>(shown->size.width), static_cast<float>(shown->size.height));
        const AdScreenCreative* c = creative(shown->creative);
        picture.sprite = c ? (poster ? c->poster : c->banner) : AssetRef<Sprite>{};
        words.text = c ? c->caption : "Hound";
    };
    const ShownBanner* standard = nullptr;
    const ShownBanner* medium = nullptr;
    // Kept in a local because the two pointers above point into it until both slots are placed.
    const std::vector<ShownBanner> shown = ads.shownBanners();
    // There is one slot for the medium rectangle and one for any other size. When two banners fall
    // to the same slot, the later one in the list is shown.
    for (const ShownBanner& b : shown) (b.size == kMediumRectangleAdSize ? medium : standard) = &b;
    place(*banner, *bannerImage, *bannerCaption, standard, false);
    place(*rectangle, *rectangleImage, *rectangleCaption, medium, true);

    const std::optional<ShownFullScreen> full = ads.shownFullScreen();
    fullScreen->SetActive(full.has_value());
    if (full) {
        const AdScreenCreative* c = creative(full->creative);
        fullScreenImage->sprite = c ? c->poster : AssetRef<Sprite>{};
        fullScreenCaption->text = c ? c->caption : "Hound";
        // Only rewarded ads count down; clearing the text removes what an earlier rewarded ad left
        // there.
        if (full->format != AdFormat::Rewarded) {
            countdown->text = "";
        } else if (full->rewardGranted) {
            countdown->text = "Reward granted";
        } else {
            const double left = full->shownAt + kRewardedWatchSeconds - engine().time.realTime();
            // Rounds up to whole seconds, so 4.2 s left reads "Reward in 5 s". The floor of 1
            // keeps the text from showing zero or less when the time has run out but the client
            // has not yet granted the reward.
            countdown->text = "Reward in " + std::to_string(std::max(1, static_cast<int>(std::ceil(left)))) + " s";
        }
    }

    inspector->SetActive(ads.inspectorOpen());
    if (ads.inspectorOpen()) {
        std::string list;
        for (const LoadedAd& ad : ads.loadedAds()) {
            const AdScreenCreative* c = creative(ad.creative);
            list += std::string(toString(ad.format)) + "  " + (ad.adUnitId.empty() ? "(no unit)" : ad.adUnitId) +
                    "  " + (c ? c->name : "-") + "\n";
        }
        // The text is rebuilt on each update while the inspector is open, one line for each loaded
        // ad.
        inspectorList->text = list.empty() ? "No ad loaded" : list;
    }
}

void AdScreen::Close() { client().closeFullScreen(); }

void AdScreen::ClickAd() { client().clickFullScreen(); }

// Banners are named to the client by size, not by handle; this one stands for 320 × 50 and
// ClickRectangle for 300 × 250.
void AdScreen::ClickBanner() { client().clickBanner(kBannerAdSize); }

void AdScreen::ClickRectangle() { client().clickBanner(kMediumRectangleAdSize); }

void AdScreen::CloseInspector() { client().closeInspector(); }

void ConsentForm::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("form", form);
}

void ConsentForm::methods(MethodRegistrar& r) {
    r("Accept", &ConsentForm::Accept);
    r("Decline", &ConsentForm::Decline);
}

// Visibility is read from the client each frame, so Accept and Decline only send the answer and
// need not hide the form.
void ConsentForm::Update() { form->SetActive(client().consentFormShowing()); }

void ConsentForm::Accept() { client().answerConsent(ConsentAnswer::Accepted); }

void ConsentForm::Decline() { client().answerConsent(ConsentAnswer::Declined); }

}  // namespace hound
