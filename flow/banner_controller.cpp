/*
 * Switches a banner between two poses, resting and zoomed, by the zoomHold flag of the input
 * object. Start records the resting pose and Update writes one of the two on each call, so a scale
 * or position set elsewhere is soon overwritten.
 */
#include "flow/banner_controller.h"

#include "engine/base/log.h"

namespace game {

TESSERA_REFLECT(BannerController) {
    t.Field("banner", &BannerController::banner);
    t.Field("inputControl", &BannerController::inputControl);
    t.Field("initialScale", &BannerController::initialScale);
    t.Field("initialPosition", &BannerController::initialPosition);
    t.Field("zoomScale", &BannerController::zoomScale);
    t.Field("zoomPosition", &BannerController::zoomPosition);
}

void BannerController::Start() {
    inputControl = engine::FindObjectOfType<InputControl>();
    engine::RectTransform* bannerRect = banner.get();
    if (!bannerRect) {
        engine::LogWarning("BannerController: no banner to scale", this);
        return;
    }
    const engine::Transform* rect = bannerRect->transform();
    initialScale = rect->localScale();
    initialPosition = rect->localPosition();
    // Only y of zoomPosition survives: with the default value, a banner resting at (10, 20, 0)
    // zooms at (10, 0.0052, 0).
    zoomPosition.x = initialPosition.x;
    zoomPosition.z = initialPosition.z;
}

void BannerController::Update() {
    InputControl* input = inputControl.get();
    engine::RectTransform* bannerRect = banner.get();
    // With either object gone the banner keeps the pose written last.
    if (!input || !bannerRect)
        return;
    engine::Transform* rect = bannerRect->transform();
    const bool zoom = input->zoomHold;
    rect->SetLocalScale(zoom ? zoomScale : initialScale);
    rect->SetLocalPosition(zoom ? zoomPosition : initialPosition);
}

} // namespace game
