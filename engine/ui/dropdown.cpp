/*
 * Keeps a chosen index into a list of options, shows that option in a caption, and builds a
 * temporary list of buttons when pressed. Changes to the options or the index end in
 * RefreshShownValue, which writes the caption. Show puts a full-size blocker and then the list
 * under the root canvas; clicking a row sets the value and closes, clicking the blocker just
 * closes. list_ and blocker_ record the open state, and Hide clears both.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::ui {

void OptionData::Reflect(TypeBuilder<OptionData>& t) {
    t.Field("text", &OptionData::text);
    t.Field("image", &OptionData::image);
}

TESSERA_REFLECT(Dropdown) {
    t.Field("options", &Dropdown::options_);
    t.Field("value", &Dropdown::value_);
    t.Field("captionText", &Dropdown::captionText_);
    t.Field("captionImage", &Dropdown::captionImage_);
    t.Field("itemHeight", &Dropdown::itemHeight);
    t.Field("listColor", &Dropdown::listColor);
    t.Field("itemTextColor", &Dropdown::itemTextColor);
    t.Field("onValueChanged", &Dropdown::onValueChanged);
    t.Operation("SetValue", &Dropdown::SetValue);
    t.Operation("Show", &Dropdown::Show);
    t.Operation("Hide", &Dropdown::Hide);
}

void Dropdown::SetOptions(std::vector<OptionData> options) {
    options_ = std::move(options);
    RefreshShownValue();
}

// Options added here have no picture. The caption can change although value_ stays put: with an
// empty list and value_ 0, the first text added becomes the one shown.
void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        options_.push_back({text, nullptr});
    }
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    RefreshShownValue();
}

// Resets value_ directly rather than through Set, so onValueChanged does not run.
void Dropdown::ClearOptions() {
    options_.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::SetCaptionText(Text* text) {
    captionText_ = text;
    RefreshShownValue();
}

void Dropdown::Set(int value, bool sendCallback) {
    // With three options, 7 becomes 2 and -1 becomes 0. An empty list is handled apart because its
    // upper bound would be -1, below the lower bound, which std::clamp does not allow.
    const int clamped =
        options_.empty() ? 0 : std::clamp(value, 0, static_cast<int>(options_.size()) - 1);
    if (clamped == value_) {
        return;
    }
    value_ = clamped;
    RefreshShownValue();
    if (sendCallback) {
        onValueChanged.Invoke(value_);
    }
}

void Dropdown::RefreshShownValue() {
    // value_ can lie past the end, since SetOptions replaces the list without touching it. The
    // caption is then emptied instead of reading outside the vector.
    const bool any = value_ >= 0 && value_ < static_cast<int>(options_.size());
    if (Text* caption = captionText_.get()) {
        caption->SetText(any ? options_[value_].text : std::string());
    }
    if (Image* picture = captionImage_.get()) {
        picture->SetSprite(any ? options_[value_].image.get() : nullptr);
        picture->SetEnabled(picture->sprite() != nullptr);
    }
}

void Dropdown::Show() {
    // An open list is kept as it is, so options changed meanwhile appear the next time it is
    // opened.
    if (list_ || !IsActive() || !IsInteractable()) {
        return;
    }
    const Canvas* canvas = GetComponentInParent<Canvas>();
    RectTransform* own = GetComponent<RectTransform>();
    RectTransform* rootRect =
        canvas ? canvas->rootCanvas()->GetComponent<RectTransform>() : nullptr;
    if (!own || !rootRect) {
        return;
    }
    const Ref<Dropdown> self(this);

    // Under the list and over everything else: a press outside the list closes it.
    GameObject* blocker = DefaultControls::CreateUIObject("Blocker", rootRect);
    RectTransform* blockerRect = blocker->GetComponent<RectTransform>();
    blockerRect->SetAnchorMin({0, 0});
    blockerRect->SetAnchorMax({1, 1});
    blockerRect->SetSizeDelta({0, 0});
    // The clear Image gives the pointer something to hit without changing what is seen.
    blocker->AddComponent<Image>()->SetColor(Color::clear());
    auto* closer = blocker->AddComponent<Button>();
    closer->SetTransition(SelectableTransition::None);
    closer->onClick.AddListener([self] {
        if (self) {
            self->Hide();
        }
    });

    // The list hangs from the drop-down's lower edge, as wide as it.
    const std::array<Vector3, 4> corners = own->GetWorldCorners();
    // World corners are brought into the root canvas's space, because the list is a child of that
    // canvas and not of the drop-down.
    const Matrix4x4 toRoot = rootRect->localToWorldMatrix().inverse();
    const Vector3 lowLeft = toRoot.MultiplyPoint3x4(corners[0]);
    const Vector3 lowRight = toRoot.MultiplyPoint3x4(corners[3]);
    const float row = itemHeight > 0 ? itemHeight : own->rect().height;
    const int count = static_cast<int>(options_.size());
    GameObject* list = DefaultControls::CreateUIObject("Dropdown List", rootRect);
    RectTransform* listRect = list->GetComponent<RectTransform>();
    listRect->SetPivot({0, 1});
    listRect->SetAnchorMin({0.5f, 0.5f});
    listRect->SetAnchorMax({0.5f, 0.5f});
    listRect->SetSizeDelta({lowRight.x - lowLeft.x, row * count});
    // The pivot is the list's upper left corner and the anchor is the parent's centre, so the
    // centre is subtracted: a corner at (100, 200) in a rect centred on (400, 300) gives (-300,
    // -100).
    listRect->SetAnchoredPosition(Vector2(lowLeft.x, lowLeft.y) - rootRect->rect().center());
    list->AddComponent<Image>()->SetColor(listColor);
    auto* edge = list->AddComponent<Outline>();
    edge->effectColor = {0.6f, 0.6f, 0.6f, 1};

    for (int i = 0; i < count; ++i) {
        GameObject* item = DefaultControls::CreateUIObject(
            "Item " + std::to_string(i) + ": " + options_[i].text, listRect);
        RectTransform* itemRect = item->GetComponent<RectTransform>();
        itemRect->SetAnchorMin({0, 1});
        itemRect->SetAnchorMax({1, 1});
        itemRect->SetPivot({0.5f, 1});
        itemRect->SetSizeDelta({0, row});
        // Rows are stacked down from the list's top edge: with a row height of 20, the third row
        // sits at -40 in a list 60 high.
        itemRect->SetAnchoredPosition({0, -row * i});
        item->AddComponent<Image>()->SetColor(listColor);
        auto* choose = item->AddComponent<Button>();
        choose->onClick.AddListener([self, i] {
            if (self) {
                // Listeners of onValueChanged run here, while IsExpanded is still true.
                self->SetValue(i);
                self->Hide();
            }
        });
        if (i == value_) {
            GameObject* mark = DefaultControls::CreateUIObject("Item Checkmark", itemRect, {8, 8});
            RectTransform* markRect = mark->GetComponent<RectTransform>();
            markRect->SetAnchorMin({0, 0.5f});
            markRect->SetAnchorMax({0, 0.5f});
            markRect->SetAnchoredPosition({10, 0});
            mark->AddComponent<Image>()->SetColor(itemTextColor);
        }
        GameObject* label = DefaultControls::CreateUIObject("Item Label", itemRect);
        RectTransform* labelRect = label->GetComponent<RectTransform>();
        labelRect->SetAnchorMin({0, 0});
        labelRect->SetAnchorMax({1, 1});
        // The label is 30 units narrower than the row and moved 10 to the right, which leaves room
        // for the mark on the left.
        labelRect->SetSizeDelta({-30, 0});
        labelRect->SetAnchoredPosition({10, 0});
        auto* text = label->AddComponent<Text>();
        text->SetText(options_[i].text);
        text->SetColor(itemTextColor);
        text->SetAlignment(TextAnchor::MiddleLeft);
        if (const Text* caption = captionText_.get()) {
            text->SetFont(caption->font());
            text->SetFontSize(caption->fontSize());
        }
    }
    list_ = list;
    blocker_ = blocker;
}

void Dropdown::Hide() {
    if (GameObject* list = list_.get()) {
        Destroy(list);
    }
    if (GameObject* blocker = blocker_.get()) {
        Destroy(blocker);
    }
    // Clearing the references makes IsExpanded false at once and lets a second Hide do nothing.
    list_ = nullptr;
    blocker_ = nullptr;
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) {
        Show();
    }
}

void Dropdown::OnDisable() {
    // The list hangs under the root canvas, so disabling this object would not take it off the
    // screen by itself.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::Start() {
    RefreshShownValue();
}

} // namespace engine::ui
