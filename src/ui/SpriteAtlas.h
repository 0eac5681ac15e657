#pragma once
// A sprite atlas: a named set of sprite names. Sprites are painted from their names, so an
// atlas holds the names it knows explicitly and every name that begins with one of its
// prefixes.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quox {

class SpriteAtlas {
public:
    // An atlas that holds every name beginning with one of prefixes (an empty prefix holds
    // every non-empty name).
    explicit SpriteAtlas(std::string name, std::vector<std::string> prefixes = {});

    // Adds one sprite name.
    void Add(std::string spriteName);
    // The sprite of that name, or "" (no sprite) for an empty or unknown name.
    std::string GetSprite(std::string_view spriteName) const;
    // True when the atlas holds spriteName.
    bool Contains(std::string_view spriteName) const;
    const std::string& Name() const { return _name; }

private:
    std::string _name;
    std::vector<std::string> _prefixes;
    std::set<std::string, std::less<>> _names;
};

}  // namespace quox
