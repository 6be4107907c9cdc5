/*
 * Builds ready-made UI controls as small trees of game objects. CreateUIObject makes each node of
 * a control, on the UI layer and with a RectTransform; the builders then add graphics and
 * behaviours, place the children by anchors and offsets, and hand the parts to the control where
 * it needs them. The caller gets the root object, which has no parent when null is passed. The
 * order in which siblings are made matters, since later ones draw on top.
 */
#include "engine/ui/default_controls.h"

#include "engine/core/context.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine::ui {

namespace {

constexpr int kUiLayer = 5;
const Color kPanelColor{1, 1, 1, 0.392f};
const Color kTextColor{50.0f / 255, 50.0f / 255, 50.0f / 255, 1};

// Fills the parent apart from the given insets: offsetMin moves the lower-left corner and
// offsetMax the upper-right one, so insets from the right and top are negative.
void Stretch(RectTransform& rect, const Vector2& offsetMin = {}, const Vector2& offsetMax = {}) {
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
    // Set last, because the size and position resets above would otherwise wipe out the insets.
    rect.SetOffsetMin(offsetMin);
    rect.SetOffsetMax(offsetMax);
}

Text* AddLabel(RectTransform* parent, std::string name, std::string_view text, TextAnchor anchor) {
    GameObject* obj = DefaultControls::CreateUIObject(std::move(name), parent);
    auto* label = obj->AddComponent<Text>();
    label->SetText(std::string(text));
    label->SetAlignment(anchor);
    label->SetColor(kTextColor);
    return label;
}

} // namespace

GameObject* DefaultControls::CreateCanvas(std::string name) {
    GameObject* obj = GameObject::Create(std::move(name));
    obj->SetLayer(kUiLayer);
    // Comes before Canvas, whose Awake adds a RectTransform only when it finds none.
    obj->AddComponent<RectTransform>();
    obj->AddComponent<Canvas>();
    obj->AddComponent<CanvasScaler>();
    obj->AddComponent<GraphicRaycaster>();
    return obj;
}

GameObject* DefaultControls::CreateUIObject(std::string name, RectTransform* parent,
                                            const Vector2& size) {
    GameObject* obj = GameObject::Create(std::move(name));
    obj->SetLayer(kUiLayer);
    if (parent) {
        obj->transform()->SetParent(parent->transform(), false);
    }
    auto* rect = obj->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    return obj;
}

GameObject* DefaultControls::CreatePanel(RectTransform* parent) {
    GameObject* obj = CreateUIObject("Panel", parent);
    Stretch(*obj->GetComponent<RectTransform>());
    obj->AddComponent<Image>()->SetColor(kPanelColor);
    return obj;
}

GameObject* DefaultControls::CreateText(RectTransform* parent, std::string_view text) {
    GameObject* obj = CreateUIObject("Text", parent, {160, 30});
    auto* label = obj->AddComponent<Text>();
    label->SetText(std::string(text));
    label->SetColor(kTextColor);
    return obj;
}

GameObject* DefaultControls::CreateImage(RectTransform* parent) {
    GameObject* obj = CreateUIObject("Image", parent);
    obj->AddComponent<Image>();
    return obj;
}

GameObject* DefaultControls::CreateRawImage(RectTransform* parent) {
    GameObject* obj = CreateUIObject("RawImage", parent);
    obj->AddComponent<RawImage>();
    return obj;
}

GameObject* DefaultControls::CreateButton(RectTransform* parent, std::string_view label) {
    GameObject* obj = CreateUIObject("Button", parent, {160, 30});
    obj->AddComponent<Image>();
    obj->AddComponent<Button>();
    Text* text =
        AddLabel(obj->GetComponent<RectTransform>(), "Text", label, TextAnchor::MiddleCenter);
    // The label fills the whole button, so its centred text stays in the middle when the button is
    // resized.
    Stretch(*text->rectTransform());
    return obj;
}

GameObject* DefaultControls::CreateToggle(RectTransform* parent, std::string_view label) {
    GameObject* obj = CreateUIObject("Toggle", parent, {160, 20});
    auto* toggle = obj->AddComponent<Toggle>();
    RectTransform* root = obj->GetComponent<RectTransform>();

    GameObject* background = CreateUIObject("Background", root, {20, 20});
    auto* box = background->AddComponent<Image>();
    RectTransform* backgroundRect = background->GetComponent<RectTransform>();
    // Anchored to the top-left corner; with a centred pivot, 10 right and 10 down puts the 20x20
    // box flush with that corner.
    backgroundRect->SetAnchorMin({0, 1});
    backgroundRect->SetAnchorMax({0, 1});
    backgroundRect->SetAnchoredPosition({10, -10});

    // A child of the box, so it moves with the box and draws over it; centred, 12 in 20 leaves 4
    // on each side.
    GameObject* check = CreateUIObject("Checkmark", backgroundRect, {12, 12});
    auto* mark = check->AddComponent<Image>();
    mark->SetColor(kTextColor);

    Text* text = AddLabel(root, "Label", label, TextAnchor::UpperLeft);
    // At the initial 160x20 the label gets 160 - 23 - 5 = 132 by 20 - 1 - 2 = 17 units and starts
    // 3 past the box.
    Stretch(*text->rectTransform(), {23, 1}, {-5, -2});

    toggle->SetTargetGraphic(box);
    toggle->SetGraphic(mark);
    return obj;
}

GameObject* DefaultControls::CreateSlider(RectTransform* parent) {
    GameObject* obj = CreateUIObject("Slider", parent, {160, 20});
    auto* slider = obj->AddComponent<Slider>();
    RectTransform* root = obj->GetComponent<RectTransform>();

    GameObject* background = CreateUIObject("Background", root);
    background->AddComponent<Image>()->SetColor({0.8f, 0.8f, 0.8f, 1});
    RectTransform* backgroundRect = background->GetComponent<RectTransform>();
    // The quarter anchors make the track half the slider's height, 10 of the initial 20, and keep
    // that share when the slider is resized.
    backgroundRect->SetAnchorMin({0, 0.25f});
    backgroundRect->SetAnchorMax({1, 0.75f});
    backgroundRect->SetSizeDelta({0, 0});

    GameObject* fillArea = CreateUIObject("Fill Area", root);
    RectTransform* fillAreaRect = fillArea->GetComponent<RectTransform>();
    fillAreaRect->SetAnchorMin({0, 0.25f});
    fillAreaRect->SetAnchorMax({1, 0.75f});
    // Narrows the area to 160 - 20 = 140 and shifts it 5 left, so with a centred pivot it runs
    // from 5 to 145.
    fillAreaRect->SetSizeDelta({-20, 0});
    fillAreaRect->SetAnchoredPosition({-5, 0});

    GameObject* fill = CreateUIObject("Fill", fillAreaRect);
    fill->AddComponent<Image>()->SetColor({0.35f, 0.6f, 0.95f, 1});
    RectTransform* fillRect = fill->GetComponent<RectTransform>();
    // The extra 10 adds 5 at each end: with its anchors spanning the area, the fill runs from 0 to
    // 150, which is the handle's centre at its rightmost place.
    fillRect->SetSizeDelta({10, 0});

    GameObject* handleArea = CreateUIObject("Handle Slide Area", root);
    RectTransform* handleAreaRect = handleArea->GetComponent<RectTransform>();
    // The insets are half the handle's width: a 20-wide handle centred between 10 and 150 stays
    // within the slider's 0 to 160. Change them together with the handle's size.
    Stretch(*handleAreaRect, {10, 0}, {-10, 0});

    GameObject* handle = CreateUIObject("Handle", handleAreaRect);
    auto* knob = handle->AddComponent<Image>();
    RectTransform* handleRect = handle->GetComponent<RectTransform>();
    handleRect->SetSizeDelta({20, 0});

    slider->SetFillRect(fillRect);
    slider->SetHandleRect(handleRect);
    slider->SetTargetGraphic(knob);
    return obj;
}

GameObject* DefaultControls::CreateDropdown(RectTransform* parent) {
    GameObject* obj = CreateUIObject("Dropdown", parent, {160, 30});
    obj->AddComponent<Image>();
    auto* dropdown = obj->AddComponent<Dropdown>();
    RectTransform* root = obj->GetComponent<RectTransform>();

    Text* label = AddLabel(root, "Label", "", TextAnchor::MiddleLeft);
    // Leaves 25 free on the right for the arrow, which with a centred pivot spans 5 to 25 from
    // that edge. At 160x30 the label is 125 by 17.
    Stretch(*label->rectTransform(), {10, 6}, {-25, -7});

    Text* arrow = AddLabel(root, "Arrow", "▼", TextAnchor::MiddleCenter);
    RectTransform* arrowRect = arrow->rectTransform();
    arrowRect->SetAnchorMin({1, 0.5f});
    arrowRect->SetAnchorMax({1, 0.5f});
    arrowRect->SetSizeDelta({20, 20});
    arrowRect->SetAnchoredPosition({-15, 0});
    arrow->SetFontSize(10);

    dropdown->SetCaptionText(label);
    dropdown->AddOptions(std::vector<std::string>{"Option A", "Option B", "Option C"});
    return obj;
}

GameObject* DefaultControls::CreateInputField(RectTransform* parent) {
    GameObject* obj = CreateUIObject("InputField", parent, {160, 30});
    obj->AddComponent<Image>();
    auto* field = obj->AddComponent<InputField>();
    RectTransform* root = obj->GetComponent<RectTransform>();

    Text* placeholder = AddLabel(root, "Placeholder", "Enter text...", TextAnchor::UpperLeft);
    // The same insets as the typed text below, so both begin at the same spot; at 160x30 that
    // leaves 140 by 17. Change the two together.
    Stretch(*placeholder->rectTransform(), {10, 6}, {-10, -7});
    placeholder->SetFontStyle(FontStyle::Italic);
    // The usual text colour at half opacity, so the hint looks fainter than what the player types.
    placeholder->SetColor({kTextColor.r, kTextColor.g, kTextColor.b, 0.5f});

    Text* text = AddLabel(root, "Text", "", TextAnchor::UpperLeft);
    Stretch(*text->rectTransform(), {10, 6}, {-10, -7});

    field->SetTextComponent(text);
    field->SetPlaceholder(placeholder);
    return obj;
}

} // namespace engine::ui
