/*
 * A one-line text box whose text is UTF-8 and whose limit counts code points, not bytes. Append
 * and DeleteLast change the text through SetText, which applies the limit and reports real
 * changes. The World holds the focus, so at most one field per world has it; a click takes it, and
 * EndEdit gives it up and reports the final text.
 */
#include "platform/InputField.h"

#include <cmath>

#include "platform/World.h"

namespace quox {

namespace {

// UTF-8 bytes of the form 10xxxxxx continue a character; counting the others counts code points.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (const char c : s) {
        if (!IsContinuation(static_cast<unsigned char>(c))) {
            ++n;
        }
    }
    return n;
}

// The first limit code points of s (all of it when limit is 0 or less).
std::string CutToLimit(const std::string& s, int limit) {
    if (limit <= 0) {
        return s;
    }
    size_t seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!IsContinuation(static_cast<unsigned char>(s[i]))) {
            // The cut falls where the next code point starts, so no character is split. With limit
            // 2, "aéb" (4 bytes) is cut at byte 3 to "aé".
            if (seen == static_cast<size_t>(limit)) {
                return s.substr(0, i);
            }
            ++seen;
        }
    }
    return s;
}

}  // namespace

InputField::InputField(std::string name, std::string sprite)
    : Selectable(std::move(name), std::move(sprite)) {}

InputField::InputField(const InputField& other, CloneTag tag)
    : Selectable(other, tag),
      placeholder(other.placeholder),
      characterLimit(other.characterLimit),
      fontSize(other.fontSize),
      textColor(other.textColor),
      placeholderColor(other.placeholderColor),
      align(other.align),
      _text(other._text) {}

InputField::~InputField() {
    // The world must not keep a pointer to a destroyed field. The focus is cleared directly, so
    // onEndEdit does not run from here.
    if (World* w = GetWorld(); w != nullptr && w->Focus() == this) {
        w->SetFocus(nullptr);
    }
}

void InputField::SetText(const std::string& text, bool notify) {
    const std::string cut = CutToLimit(text, characterLimit);
    if (cut == _text) {
        return;
    }
    _text = cut;
    if (notify) {
        onValueChanged.Invoke(_text);
    }
}

bool InputField::IsFocused() const {
    const World* w = GetWorld();
    return w != nullptr && w->Focus() == this;
}

bool InputField::Focus() {
    if (!IsInteractable()) {
        return false;
    }
    World& w = *GetWorld();
    // The field losing the focus reports its text before this one takes over.
    if (InputField* current = w.Focus(); current != nullptr && current != this) {
        current->EndEdit();
    }
    w.SetFocus(this);
    return true;
}

void InputField::EndEdit() {
    if (!IsFocused()) {
        return;
    }
    // Cleared before the event, so a handler sees the field unfocused and a nested EndEdit returns
    // at once.
    GetWorld()->SetFocus(nullptr);
    onEndEdit.Invoke(_text);
}

void InputField::Append(const std::string& utf8) {
    if (characterLimit > 0 && CodePoints(_text) >= static_cast<size_t>(characterLimit)) {
        return;
    }
    SetText(_text + utf8, true);
}

void InputField::DeleteLast() {
    if (_text.empty()) {
        return;
    }
    size_t end = _text.size() - 1;
    // Steps back to the character's first byte: for "é" end goes from 1 to 0 and both bytes go.
    while (end > 0 && IsContinuation(static_cast<unsigned char>(_text[end]))) {
        --end;
    }
    SetText(_text.substr(0, end), true);
}

void InputField::OnClick() {
    Focus();
}

void InputField::OnDisable() {
    EndEdit();
}

void InputField::Draw(IRenderer& renderer) const {
    Image::Draw(renderer);
    TextDraw d;
    const bool empty = _text.empty();
    d.text = empty ? placeholder : _text;
    if (IsFocused()) {
        // A focused field shows its own text and the bar, even when empty, never the placeholder.
        d.text = _text + "|";
    }
    if (d.text.empty()) {
        return;
    }
    d.rect = WorldRect();
    // The rectangle is kept by its centre, so this takes 8 units off each side.
    d.rect.size.x = std::max(0.0f, d.rect.size.x - 16);
    d.fontSize = static_cast<int>(std::lround(fontSize * std::fabs(WorldScale().y)));
    d.color = empty && !IsFocused() ? placeholderColor : textColor;
    d.align = align;
    renderer.DrawText(d);
}

std::unique_ptr<Node> InputField::CloneSelf() const {
    return std::make_unique<InputField>(*this, CloneTag{});
}

}  // namespace quox
