// What the player sees of the ads: the banners at their places, the full-screen ad with its
// close button and a rewarded video's countdown, and the ad inspector. A canvas of its own
// that mirrors the ad client every frame; its buttons are the player's way to the client.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Field.h"
#include "engine/ui/Sprite.h"

namespace hound {

class Image;
class RectTransform;
class Text;

// One promotion of the house-ad network: its pictures and the words over them.
struct AdScreenCreative {
    std::string name;
    std::string caption;
    AssetRef<Sprite> banner;  // 320 × 50
    AssetRef<Sprite> poster;  // 300 × 250, also the full-screen ad's picture
    void fields(FieldVisitor& v);
};

class AdScreen final : public Behaviour {
public:
    // Scene data. The inventory goes to the network when the screen wakes.
    std::vector<AdScreenCreative> creatives;
    Ref<RectTransform> banner, rectangle;
    Ref<Image> bannerImage, rectangleImage;
    Ref<Text> bannerCaption, rectangleCaption;
    Ref<GameObject> fullScreen;
    Ref<Image> fullScreenImage;
    Ref<Text> fullScreenCaption, countdown;
    Ref<GameObject> inspector;
    Ref<Text> inspectorList;

    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;
    static void methods(MethodRegistrar& r);

    void Awake() override;
    void LateUpdate() override;

    // The buttons.
    void Close();           // the full-screen ad's close button
    void ClickAd();         // a tap on the full-screen ad
    void ClickBanner();
    void ClickRectangle();
    void CloseInspector();
};

// The consent form of the menu: shows while the ad client waits for the player's answer.
class ConsentForm final : public Behaviour {
public:
    Ref<GameObject> form;

    void fields(FieldVisitor& v) override;
    static void methods(MethodRegistrar& r);

    void Update() override;

    void Accept();
    void Decline();
};

}  // namespace hound
