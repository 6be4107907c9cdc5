#pragma once
// Ready-made UI objects, built the way scene files lay them out: each returns a new active
// object (with its children) under `parent`, or at the root of the active scene when parent is
// nullptr. Sizes are canvas units.

#include <string>
#include <string_view>

#include "engine/math/vector2.h"

namespace engine {
class GameObject;
class RectTransform;
} // namespace engine

namespace engine::ui {

class DefaultControls {
public:
    // A screen-space overlay canvas with a CanvasScaler and a GraphicRaycaster.
    static GameObject* CreateCanvas(std::string name = "Canvas");
    // A bare UI object: a RectTransform of that size.
    static GameObject* CreateUIObject(std::string name, RectTransform* parent,
                                      const Vector2& size = {100, 100});
    static GameObject* CreatePanel(RectTransform* parent);
    static GameObject* CreateText(RectTransform* parent, std::string_view text = "New Text");
    static GameObject* CreateImage(RectTransform* parent);
    static GameObject* CreateRawImage(RectTransform* parent);
    // A Button on an Image, with a Text child "Text".
    static GameObject* CreateButton(RectTransform* parent, std::string_view label = "Button");
    // A Toggle: "Background" with a "Checkmark" inside, and a "Label".
    static GameObject* CreateToggle(RectTransform* parent, std::string_view label = "Toggle");
    // A Slider: "Background", "Fill Area/Fill" and "Handle Slide Area/Handle".
    static GameObject* CreateSlider(RectTransform* parent);
    // A Dropdown on an Image, with a caption Text "Label" and an arrow "Arrow".
    static GameObject* CreateDropdown(RectTransform* parent);
    // An InputField on an Image, with "Placeholder" and "Text" children.
    static GameObject* CreateInputField(RectTransform* parent);
};

} // namespace engine::ui
