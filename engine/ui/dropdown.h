#pragma once
// Drop-downs: a caption showing the chosen option; pressing it opens a list of the options over
// the canvas, and choosing one sets the value. Pressing outside the list closes it.

#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Image;
class Text;

struct OptionData {
    std::string text;
    Ref<Sprite> image;

    static void Reflect(TypeBuilder<OptionData>& t);
};

class Dropdown final : public Selectable, public IPointerClickHandler {
    TESSERA_TYPE(Dropdown, Selectable)
public:
    using DropdownEvent = UIEvent<int>;
    Dropdown() = default;

    const std::vector<OptionData>& options() const { return options_; }
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& options);
    void ClearOptions();
    // The chosen option's index, clamped to the options; onValueChanged runs when it changes.
    int value() const { return value_; }
    void SetValue(int value) { Set(value, true); }
    void SetValueWithoutNotify(int value) { Set(value, false); }
    // Where the chosen option's text and picture are shown.
    Text* captionText() const { return captionText_.get(); }
    void SetCaptionText(Text* text);
    Image* captionImage() const { return captionImage_.get(); }
    void SetCaptionImage(Image* image) { captionImage_ = image; }
    // Height of one row of the open list, in canvas units (0: the drop-down's own height).
    float itemHeight = 0;
    // Look of the open list.
    Color listColor = Color::white();
    Color itemTextColor{0.196f, 0.196f, 0.196f, 1};

    DropdownEvent onValueChanged;

    void RefreshShownValue();
    // Opens and closes the list.
    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }
    // The open list's root object; nullptr while closed.
    GameObject* list() const { return list_.get(); }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnDisable() override;
    void Start() override;

private:
    void Set(int value, bool sendCallback);

    std::vector<OptionData> options_;
    int value_ = 0;
    Ref<Text> captionText_;
    Ref<Image> captionImage_;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

} // namespace engine::ui
