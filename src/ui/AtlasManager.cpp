/*
 * Passes sprite lookups on to one of three atlases and sets the grey flag on images. Switching a
 * button sets its interactable flag and then walks its subtree, while the single-image setters
 * touch just the image handed in.
 */
#include "ui/AtlasManager.h"

#include "platform/Button.h"
#include "platform/Image.h"
#include "ui/UIManager.h"

namespace quox {

AtlasManager::AtlasManager() : SingletonBehaviour(std::string(TypeName)) {}

std::string AtlasManager::GetSprite(std::string_view spriteName) const {
    return Atlas_UI.GetSprite(spriteName);
}

std::string AtlasManager::GetRoleSprite(std::string_view spriteName) const {
    return Atlas_Role.GetSprite(spriteName);
}

std::string AtlasManager::GetDangaoSprite(std::string_view spriteName) const {
    return Atlas_Dangao.GetSprite(spriteName);
}

void AtlasManager::SetButtonEnable(Button* button, bool enable) {
    if (button == nullptr) {
        return;
    }
    button->interactable = enable;
    SetObjectInChildGray(button, !enable);
}

void AtlasManager::SetImageGray(Image* image) {
    if (image != nullptr) {
        image->grey = true;
    }
}

void AtlasManager::SetImageNormal(Image* image) {
    if (image != nullptr) {
        image->grey = false;
    }
}

void AtlasManager::SetObjectInChildGray(Node* obj, bool isGray) {
    // The cast picks out the images, so nodes of other kinds are walked past unchanged.
    UIManager::Traverse(obj, [isGray](Node& node) {
        if (auto* image = dynamic_cast<Image*>(&node)) {
            image->grey = isGray;
        }
    });
}

}  // namespace quox
