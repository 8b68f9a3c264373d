/*
 * Keeps the entered text and pushes it to an optional label and placeholder. Typed input passes
 * through filtered() and then setText(), which refreshes the display before it notifies listeners.
 * Masking happens only in displayText(), so text_ and the event carry the real text.
 */
#include "engine/ui/input_field.h"

#include <cctype>

#include "engine/ui/graphic.h"

namespace engine {

// Equal text returns early, so a listener that sets the same value again does not cause another
// round of events.
void InputField::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    refreshDisplay();
    onValueChanged.invoke(text_);
}

void InputField::setTextWithoutNotify(std::string text) {
    text_ = std::move(text);
    refreshDisplay();
}

// Changes masking and later typing only; text already entered is not filtered again.
void InputField::setContentType(ContentType type) {
    contentType_ = type;
    refreshDisplay();
}

void InputField::setAsteriskChar(char c) {
    // A mask must be one visible ASCII character, or the masked text would leak its length oddly.
    if (c < 0x21 || c > 0x7e) return;
    asteriskChar_ = c;
    refreshDisplay();
}

std::string InputField::displayText() const {
    if (!isMasked()) return text_;
    std::size_t characters = 0;
    // A two-byte character such as 0xC3 0xA9 counts once, because 0xA9 & 0xC0 is 0x80.
    for (unsigned char c : text_)
        if ((c & 0xC0) != 0x80) ++characters;  // count UTF-8 lead bytes, not bytes
    return std::string(characters, asteriskChar_);
}

// A minus is kept only while the output is empty, and a decimal keeps its first point: "1.2.3-4"
// becomes "1.234".
std::string InputField::filtered(std::string_view typed) const {
    std::string out;
    out.reserve(typed.size());
    bool point = false;
    for (char ch : typed) {
        // The std::isdigit family is undefined for negative values, which UTF-8 bytes can be in a
        // signed char.
        auto c = static_cast<unsigned char>(ch);
        switch (contentType_) {
            case ContentType::IntegerNumber:
                if (std::isdigit(c) || (c == '-' && out.empty())) out.push_back(ch);
                break;
            case ContentType::DecimalNumber:
                if (std::isdigit(c) || (c == '-' && out.empty())) {
                    out.push_back(ch);
                } else if (c == '.' && !point) {
                    point = true;
                    out.push_back(ch);
                }
                break;
            case ContentType::Pin:
                if (std::isdigit(c)) out.push_back(ch);
                break;
            case ContentType::Alphanumeric:
                if (std::isalnum(c)) out.push_back(ch);
                break;
            case ContentType::Standard:
            case ContentType::Password:
                if (ch != '\n' && ch != '\r') out.push_back(ch);
                break;
        }
    }
    return out;
}

// True means the field accepted input, not that the text changed: typing "abc" into a Pin field
// filters down to nothing and clears it.
bool InputField::type(std::string_view text) {
    if (!isInteractable()) return false;
    setText(filtered(text));
    return true;
}

void InputField::setTextComponent(Text* label) {
    textComponent_ = label;
    refreshDisplay();
}

void InputField::setPlaceholder(Graphic* placeholder) {
    placeholder_ = placeholder;
    refreshDisplay();
}

// The placeholder follows the real text, not the masked one.
void InputField::refreshDisplay() {
    if (Text* label = textComponent_.get()) label->setText(displayText());
    if (Graphic* hint = placeholder_.get()) hint->setEnabled(text_.empty());
}

void InputField::remapReferences(const Remap& remap) {
    Selectable::remapReferences(remap);
    remap(textComponent_);
    remap(placeholder_);
    onValueChanged.remap(remap);
}

}  // namespace engine
