#pragma once
// Text entry. Pressing the field focuses it; typed characters (Input::inputString) go in at
// the end while it is focused, backspace removes the last one, return ends the edit (Escape
// ends it and restores the text it had), and so does selecting anything else.

#include <string>

#include "engine/math/color.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Graphic;
class Text;

// Which characters the field takes. IntegerNumber: digits with a leading minus; DecimalNumber:
// the same with one decimal point; Alphanumeric: letters and digits; Pin: digits, shown as
// stars; Password: anything, shown as stars.
TESSERA_ENUM(InputContentType, int, Standard, Autocorrected, IntegerNumber, DecimalNumber,
             Alphanumeric, Name, EmailAddress, Password, Pin)

class InputField final : public Selectable, public IPointerClickHandler {
    TESSERA_TYPE(InputField, Selectable)
public:
    using OnChangeEvent = UIEvent<std::string>;
    using SubmitEvent = UIEvent<std::string>;
    using ContentType = InputContentType;
    InputField() = default;
    ~InputField() override;

    const std::string& text() const { return text_; }
    // Keeps only what the content type and character limit allow; onValueChanged runs on a change.
    void SetText(const std::string& text) { Set(text, true); }
    void SetTextWithoutNotify(const std::string& text) { Set(text, false); }
    // Characters (not bytes) the field holds at most; 0 is no limit.
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);
    InputContentType contentType() const { return contentType_; }
    void SetContentType(InputContentType type);
    bool readOnly = false;
    // Where the text shows, and what shows while it is empty.
    Text* textComponent() const { return textComponent_.get(); }
    void SetTextComponent(Text* text);
    Graphic* placeholder() const { return placeholder_.get(); }
    void SetPlaceholder(Graphic* graphic);
    Color caretColor{0.196f, 0.196f, 0.196f, 1};
    float caretBlinkRate = 0.85f; // blinks a second; 0 keeps the caret on
    float caretWidth = 1;         // canvas units

    OnChangeEvent onValueChanged;
    SubmitEvent onEndEdit;

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends the edit: onEndEdit runs with the text.
    void DeactivateInputField();
    // Takes one character; false when the content type refuses it.
    bool Append(char32_t character);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // Engine use: takes this frame's typing while focused.
    void ProcessTyping();
    // The caret, in the text component's local space, while it shows; false when hidden.
    bool CaretRect(Rect& rect) const;

private:
    void Set(const std::string& text, bool sendCallback);
    bool Accepts(const std::string& current, char32_t character) const;
    void UpdateLabel();

    std::string text_;
    int characterLimit_ = 0;
    InputContentType contentType_ = InputContentType::Standard;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    bool focused_ = false;
    std::string textAtFocus_;
    double focusTime_ = 0;
};

} // namespace engine::ui
