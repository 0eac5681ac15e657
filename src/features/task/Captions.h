#pragma once
// The fixed captions of a screen, each shown in the text of its language key. They are set
// again on every entry, so that the neutral texts of audit mode are taken once switched on.

#include <string>
#include <utility>
#include <vector>

namespace quox {

class Text;
struct GameContext;

class Captions {
public:
    // text shows key's text from the next Apply on; returns text.
    Text& Add(Text& text, std::string key);
    // Every caption in the current texts of ctx.
    void Apply(const GameContext& ctx) const;

private:
    std::vector<std::pair<Text*, std::string>> _captions;
};

}  // namespace quox
