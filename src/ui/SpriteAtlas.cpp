/*
 * Decides whether a name belongs to the atlas from an exact set, filled by Add, and from prefixes
 * fixed at construction. GetSprite returns the name itself on a match.
 */
#include "ui/SpriteAtlas.h"

namespace quox {

SpriteAtlas::SpriteAtlas(std::string name, std::vector<std::string> prefixes)
    : _name(std::move(name)), _prefixes(std::move(prefixes)) {}

void SpriteAtlas::Add(std::string spriteName) {
    if (!spriteName.empty()) {
        _names.insert(std::move(spriteName));
    }
}

bool SpriteAtlas::Contains(std::string_view spriteName) const {
    // Must come before the prefix loop, since an empty prefix would match an empty name too.
    if (spriteName.empty()) {
        return false;
    }
    if (_names.contains(spriteName)) {
        return true;
    }
    for (const std::string& prefix : _prefixes) {
        if (spriteName.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

std::string SpriteAtlas::GetSprite(std::string_view spriteName) const {
    return Contains(spriteName) ? std::string(spriteName) : std::string();
}

}  // namespace quox
