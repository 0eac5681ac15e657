#include "ui/UILocalize.h"

#include "platform/Text.h"
#include "ui/LocalizationManager.h"

namespace quox {

UILocalize::UILocalize(std::string languageKey, std::string name)
    : Node(std::move(name)), LanguageKey(std::move(languageKey)) {}

UILocalize::UILocalize(const UILocalize& other, CloneTag tag)
    : Node(other, tag), LanguageKey(other.LanguageKey) {}

void UILocalize::OnStart() {
    auto* text = dynamic_cast<Text*>(Parent());
    if (text == nullptr) {
        return;
    }
    const LocalizationManager* texts = LocalizationManager::Instance();
    text->text = texts != nullptr ? texts->GetString(LanguageKey) : LanguageKey;
}

std::unique_ptr<Node> UILocalize::CloneSelf() const {
    return std::make_unique<UILocalize>(*this, CloneTag{});
}

}  // namespace quox
