#pragma once
// Finds sprites by name in the three atlases (interface, roles, piggy-bank cakes) and gives
// widgets their grey look.

#include <string>
#include <string_view>

#include "core/SingletonBehaviour.h"
#include "ui/SpriteAtlas.h"

namespace quox {

class Button;
class Image;

class AtlasManager : public SingletonBehaviour<AtlasManager> {
public:
    static constexpr const char* TypeName = "AtlasManager";

    AtlasManager();

    // Interface sprites: every name beginning with "ui_" and the avatars "icon_…".
    SpriteAtlas Atlas_UI{"Atlas_UI", {"ui_", "icon_"}};
    // Hero and enemy pictures (named by the tables).
    SpriteAtlas Atlas_Role{"Atlas_Role", {""}};
    // Piggy-bank cake pictures (named by the piggy-bank table).
    SpriteAtlas Atlas_Dangao{"Atlas_Dangao", {""}};

    // The sprite from Atlas_UI; "" (no sprite) for an empty or unknown name.
    std::string GetSprite(std::string_view spriteName) const;
    // The sprite from Atlas_Role; "" for an empty or unknown name.
    std::string GetRoleSprite(std::string_view spriteName) const;
    // The sprite from Atlas_Dangao; "" for an empty or unknown name.
    std::string GetDangaoSprite(std::string_view spriteName) const;

    // Switches the button's clicks on or off and greys every image under it (its own
    // included) while off. Nothing for a missing button.
    static void SetButtonEnable(Button* button, bool enable);
    // Greys one image (nothing for a missing one).
    static void SetImageGray(Image* image);
    // Gives one image its normal look back (nothing for a missing one).
    static void SetImageNormal(Image* image);
    // Greys (or restores) every image under obj, its own included, clicks untouched.
    static void SetObjectInChildGray(Node* obj, bool isGray);
};

}  // namespace quox
