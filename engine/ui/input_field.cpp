/*
 * Text enters by two filtered paths: whole strings go through Set and single typed characters
 * through Append, and both ask Accepts before adding to text_. UpdateLabel then passes the result
 * to the label and placeholder. Focus brackets an edit: ActivateInputField stores the text for
 * Escape, ProcessTyping applies a frame's input while focused_ holds, and DeactivateInputField
 * reports the final text. OnEnable and OnDisable keep the field in the shared inputFields list.
 */
#include "engine/ui/input_field.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_local.h"

namespace engine::ui {

TESSERA_REFLECT(InputField) {
    t.Field("text", &InputField::text_);
    t.Field("characterLimit", &InputField::characterLimit_);
    t.Field("contentType", &InputField::contentType_);
    t.Field("readOnly", &InputField::readOnly);
    t.Field("textComponent", &InputField::textComponent_);
    t.Field("placeholder", &InputField::placeholder_);
    t.Field("caretColor", &InputField::caretColor);
    t.Field("caretBlinkRate", &InputField::caretBlinkRate);
    t.Field("caretWidth", &InputField::caretWidth);
    t.Field("onValueChanged", &InputField::onValueChanged);
    t.Field("onEndEdit", &InputField::onEndEdit);
    t.Operation("SetText", &InputField::SetText);
    t.Operation("ActivateInputField", &InputField::ActivateInputField);
    t.Operation("DeactivateInputField", &InputField::DeactivateInputField);
}

namespace {

bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Drops one UTF-8 character, not one byte: for the bytes C3 A9 the continuation byte A9 goes
// first, then C3, whose top bits are not 10, ends the loop.
void RemoveLastCharacter(std::string& text) {
    while (!text.empty()) {
        const auto b = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((b & 0xC0) != 0x80) {
            return; // the first byte of the character is gone too
        }
    }
}

bool Masked(InputContentType type) {
    return type == InputContentType::Password || type == InputContentType::Pin;
}

} // namespace

InputField::~InputField() {
    if (detail::UiState* state = detail::FindState()) {
        detail::RemoveItem(state->inputFields, this);
    }
}

// Judges c as the next character after current, so in a number a minus passes only while current
// is empty, and a decimal point only while current has none.
bool InputField::Accepts(const std::string& current, char32_t c) const {
    // Control characters are refused for every content type, which is why ProcessTyping handles
    // backspace and return before it calls Append.
    if (c < 0x20 || c == 0x7F) {
        return false;
    }
    if (characterLimit_ > 0 && ui::detail::CountCharacters(current) >= characterLimit_) {
        return false;
    }
    switch (contentType_) {
    case InputContentType::IntegerNumber:
        return IsDigit(c) || (c == '-' && current.empty());
    case InputContentType::DecimalNumber:
        return IsDigit(c) || (c == '-' && current.empty()) ||
               (c == '.' && current.find('.') == std::string::npos);
    case InputContentType::Alphanumeric:
        return IsDigit(c) || IsLetter(c);
    case InputContentType::Pin:
        return IsDigit(c);
    case InputContentType::Name:
        return c > 0x7F || IsLetter(c) || c == ' ' || c == '\'' || c == '-';
    case InputContentType::EmailAddress:
        return IsDigit(c) || IsLetter(c) ||
               std::u32string_view(U"@.!#$%&'*+-/=?^_`{|}~").find(c) != std::u32string_view::npos;
    default:
        return true;
    }
}

// Rebuilds the text character by character, each judged against what was kept so far: as
// IntegerNumber, "1-2.5" becomes "125". Building in kept also lets callers pass text_ itself.
void InputField::Set(const std::string& text, bool sendCallback) {
    std::string kept;
    for (const char32_t c : ui::detail::DecodeUtf8(text)) {
        if (Accepts(kept, c)) {
            ui::detail::AppendUtf8(kept, c);
        }
    }
    if (kept == text_) {
        return;
    }
    text_ = std::move(kept);
    UpdateLabel();
    if (sendCallback) {
        onValueChanged.Invoke(text_);
    }
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = std::max(0, limit);
    Set(text_, true);
}

void InputField::SetContentType(InputContentType type) {
    contentType_ = type;
    Set(text_, true);
    // Set returns early when the text survives unchanged, yet the label may still have to switch
    // between stars and plain text.
    UpdateLabel();
}

void InputField::SetTextComponent(Text* text) {
    textComponent_ = text;
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* graphic) {
    placeholder_ = graphic;
    UpdateLabel();
}

bool InputField::Append(char32_t character) {
    if (readOnly || !Accepts(text_, character)) {
        return false;
    }
    ui::detail::AppendUtf8(text_, character);
    UpdateLabel();
    onValueChanged.Invoke(text_);
    return true;
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent_.get()) {
        label->SetSupportRichText(false);
        label->SetText(
            Masked(contentType_)
                ? std::string(static_cast<std::size_t>(ui::detail::CountCharacters(text_)), '*')
                : text_);
    }
    if (Graphic* placeholder = placeholder_.get()) {
        placeholder->SetEnabled(text_.empty());
    }
}

void InputField::ActivateInputField() {
    // Repeat calls while focused do nothing, so a click that arrives after OnSelect does not
    // overwrite the text saved for Escape.
    if (focused_ || !isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    focused_ = true;
    textAtFocus_ = text_;
    focusTime_ = Context::Current().time().realtime;
}

void InputField::DeactivateInputField() {
    if (!focused_) {
        return;
    }
    // Focus is cleared before the callback, so a listener that calls this again returns at once
    // and onEndEdit runs once per edit.
    focused_ = false;
    UpdateLabel();
    onEndEdit.Invoke(text_);
}

void InputField::ProcessTyping() {
    if (!focused_) {
        return;
    }
    const auto finish = [this] {
        DeactivateInputField();
        if (EventSystem::current().currentSelectedGameObject() == gameObject()) {
            EventSystem::current().SetSelectedGameObject(nullptr);
        }
    };
    if (Input::GetKeyDown(KeyCode::Escape)) {
        // Restoring comes before finish, so onEndEdit receives the old text.
        Set(textAtFocus_, true);
        finish();
        return;
    }
    for (const char32_t c : ui::detail::DecodeUtf8(Input::inputString())) {
        if (c == '\b') {
            if (!readOnly && !text_.empty()) {
                RemoveLastCharacter(text_);
                UpdateLabel();
                onValueChanged.Invoke(text_);
            }
        } else if (c == '\n' || c == '\r') {
            finish();
            return;
        } else {
            Append(c);
        }
    }
}

bool InputField::CaretRect(Rect& rect) const {
    const Text* label = textComponent_.get();
    if (!focused_ || !label || !label->rectTransform()) {
        return false;
    }
    // The first half of each blink shows the caret: at rate 0.85, one second after focus gives
    // 0.85 and hides it, while 1.2 seconds gives 1.02 and shows it.
    if (caretBlinkRate > 0) {
        const double shown = (Context::Current().time().realtime - focusTime_) * caretBlinkRate;
        if (shown - std::floor(shown) >= 0.5) {
            return false;
        }
    }
    const TextLayout layout = label->Layout();
    const Rect r = label->rectTransform()->rect();
    // caret.y is measured down from the label's top edge while the rectangle's y runs up, so the
    // caret's height is subtracted to reach its lower edge.
    const float x = r.xMin() + layout.caret.x;
    const float top = r.yMax() - layout.caret.y;
    rect = {x, top - layout.caretHeight, caretWidth, layout.caretHeight};
    return true;
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left && IsActive() && IsInteractable()) {
        ActivateInputField();
    }
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    ui::detail::AddUnique(ui::detail::State().inputFields, this);
    UpdateLabel();
}

void InputField::OnDisable() {
    DeactivateInputField();
    if (ui::detail::UiState* state = ui::detail::FindState()) {
        ui::detail::RemoveItem(state->inputFields, this);
    }
    Selectable::OnDisable();
}

void InputField::Start() {
    // The reflected text field refers to text_ directly, so the limit and content type are applied
    // here, without notifying listeners.
    Set(text_, false);
    UpdateLabel();
}

} // namespace engine::ui
