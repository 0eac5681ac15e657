#pragma once
// Gives the text widget it is attached to (its parent) the display text of LanguageKey from
// the text service it was handed (the key itself without one), once, when it starts.
// Nothing when the parent is not a text widget.

#include <memory>
#include <string>

#include "platform/Node.h"

namespace quox {

class LocalizationManager;

class UILocalize : public Node {
public:
    explicit UILocalize(const LocalizationManager* texts, std::string languageKey = "",
                        std::string name = "UILocalize");
    UILocalize(const UILocalize& other, CloneTag tag);

    // The text key.
    std::string LanguageKey;

private:
    const LocalizationManager* _texts;

protected:
    void OnStart() override;
    std::unique_ptr<Node> CloneSelf() const override;
};

}  // namespace quox
