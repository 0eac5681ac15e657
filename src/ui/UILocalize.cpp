/*
 * Writes the text for a key into the parent widget at start, so changing LanguageKey afterwards
 * does not alter what is displayed. Copies share the borrowed text service pointer, which must
 * still be valid when they start.
 */
#include "ui/UILocalize.h"

#include "platform/Text.h"
#include "ui/LocalizationManager.h"

namespace quox {

UILocalize::UILocalize(const LocalizationManager* texts, std::string languageKey,
                       std::string name)
    : Node(std::move(name)), LanguageKey(std::move(languageKey)), _texts(texts) {}

UILocalize::UILocalize(const UILocalize& other, CloneTag tag)
    : Node(other, tag), LanguageKey(other.LanguageKey), _texts(other._texts) {}

void UILocalize::OnStart() {
    auto* text = dynamic_cast<Text*>(Parent());
    if (text == nullptr) {
        return;
    }
    text->text = _texts != nullptr ? _texts->GetString(LanguageKey) : LanguageKey;
}

std::unique_ptr<Node> UILocalize::CloneSelf() const {
    return std::make_unique<UILocalize>(*this, CloneTag{});
}

}  // namespace quox
