#pragma once

#include <string>
#include <string_view>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

// A one-line text entry.
//
// The entered text is kept as typed; a password or PIN field only masks what it shows
// (displayText(), and its text label when one is set). The text label and the placeholder are
// kept in step with the text: the label shows displayText(), the placeholder shows while the
// text is empty.
class InputField : public Selectable {
public:
    // What the user may type (and whether it is masked on screen).
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password, Pin };

    InputField() = default;
    InputField(const InputField&) = default;

    // Runs with the new text each time the text changes.
    UIEvent<std::string> onValueChanged;

    const std::string& text() const { return text_; }
    // Replaces the text; runs onValueChanged when it differs from the old one.
    void setText(std::string text);
    void setTextWithoutNotify(std::string text);

    ContentType contentType() const { return contentType_; }
    void setContentType(ContentType type);
    bool isMasked() const {
        return contentType_ == ContentType::Password || contentType_ == ContentType::Pin;
    }
    char asteriskChar() const { return asteriskChar_; }
    void setAsteriskChar(char c);
    // What the screen shows: the text, or one mask character per character for masked fields.
    std::string displayText() const;

    // A user typing `text` into the field (replacing what was there): taken only when the field
    // is interactable and live; characters the content type does not allow are dropped.
    bool type(std::string_view text);

    // The label that shows the text and the hint shown while the field is empty (both optional).
    void setTextComponent(Text* label);
    Text* textComponent() const { return textComponent_.get(); }
    void setPlaceholder(Graphic* placeholder);
    Graphic* placeholder() const { return placeholder_.get(); }

protected:
    void onEnable() override { refreshDisplay(); }
    void remapReferences(const Remap& remap) override;

private:
    std::string filtered(std::string_view typed) const;
    void refreshDisplay();

    std::string text_;
    ContentType contentType_ = ContentType::Standard;
    char asteriskChar_ = '*';
    Handle<Text> textComponent_;
    Handle<Graphic> placeholder_;
};

}  // namespace engine
