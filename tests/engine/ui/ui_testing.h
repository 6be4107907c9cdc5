#pragma once
// What the UI tests share: a fresh context with an overlay canvas on an 800 x 600 screen, and a
// mouse driven frame by frame.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/render/graphics.h"
#include "engine/ui/ui.h"
#include "engine/window/screen.h"

namespace engine::testing {

inline constexpr double kFrame = 1.0 / 60.0;

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        // The screen the pointer moves over, and the size frames are drawn at.
        Screen::SetResolution(800, 600);
        Graphics::SetScreenSize(800, 600);
        canvasObject = ui::DefaultControls::CreateCanvas();
        canvas = canvasObject->GetComponent<Canvas>();
        root = canvasObject->GetComponent<RectTransform>();
    }

    // A UI object of that size whose centre sits at the screen point (the canvas is 1:1).
    RectTransform* Place(GameObject* obj, const Vector2& screenCentre, const Vector2& size) {
        auto* rect = obj->GetComponent<RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(screenCentre - Vector2(400, 300));
        return rect;
    }

    void Frame() { context.Step(kFrame); }
    void MoveTo(const Vector2& p) {
        InputFeed::MouseMoveTo(p);
        Frame();
    }
    void Press() {
        InputFeed::MouseButtonDown(0);
        Frame();
    }
    void Release() {
        InputFeed::MouseButtonUp(0);
        Frame();
    }
    void ClickAt(const Vector2& p) {
        MoveTo(p);
        Press();
        Release();
    }

    Context context;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    RectTransform* root = nullptr;
};

} // namespace engine::testing
