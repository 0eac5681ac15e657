#pragma once
// A one-line text field. A tap on it gives it the focus; then the world's typed text and
// backspaces edit it. A press anywhere else, SubmitText or EndEdit ends the edit and fires
// onEndEdit.

#include <memory>
#include <string>

#include "platform/Listeners.h"
#include "platform/Selectable.h"

namespace quox {

class InputField : public Selectable {
public:
    explicit InputField(std::string name = "InputField", std::string sprite = "");
    InputField(const InputField& other, CloneTag tag);
    ~InputField() override;

    std::string placeholder;  // shown greyed while the text is empty
    int characterLimit = 0;   // most characters (UTF-8 code points); 0 = no limit
    int fontSize = 28;
    Color textColor = Color::Black();
    Color placeholderColor{128, 128, 128, 255};
    TextAlign align = TextAlign::Left;
    // Called with the text after each change (not copied by Clone).
    Listeners<const std::string&> onValueChanged;
    // Called with the text when an edit ends (not copied by Clone).
    Listeners<const std::string&> onEndEdit;

    const std::string& GetText() const { return _text; }
    // Sets the text (cut to characterLimit); onValueChanged runs when it changes and notify.
    void SetText(const std::string& text, bool notify = true);
    // True while it has the world's focus.
    bool IsFocused() const;
    // Takes the focus (ending another field's edit); false when not interactable.
    bool Focus();
    // Gives up the focus and fires onEndEdit; nothing when not focused.
    void EndEdit();

    // Draws the background, then the text (or the placeholder), with a caret when focused.
    void Draw(IRenderer& renderer) const override;

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    void OnClick() override;
    void OnDisable() override;

private:
    friend class World;
    // Typed text and backspace from the world while focused.
    void Append(const std::string& utf8);
    void DeleteLast();
    std::string _text;
};

}  // namespace quox
