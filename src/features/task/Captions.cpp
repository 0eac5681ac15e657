/*
 * Keeps text nodes, which it does not own, with their language keys and refills them on each
 * Apply.
 */
#include "features/task/Captions.h"

#include "platform/Text.h"
#include "ui/GameContext.h"

namespace quox {

Text& Captions::Add(Text& text, std::string key) {
    _captions.emplace_back(&text, std::move(key));
    return text;
}

void Captions::Apply(const GameContext& ctx) const {
    for (const auto& [text, key] : _captions) {
        text->text = ctx.GetString(key);
    }
}

}  // namespace quox
