#include "ui/AuditImage.h"

#include "platform/Image.h"
#include "ui/AtlasManager.h"
#include "online/IUiHostBridge.h"

namespace quox {

AuditImage::AuditImage(int type, std::string name) : Node(std::move(name)), type(type) {}

AuditImage::AuditImage(const AuditImage& other, CloneTag tag)
    : Node(other, tag), type(other.type) {}

void AuditImage::OnCreate() {
    _image = dynamic_cast<Image*>(Parent());
}

void AuditImage::OnStart() {
    if (_image == nullptr || !IUiHostBridge::Current().InAudit()) {
        return;
    }
    const AtlasManager* atlas = AtlasManager::Instance();
    _image->sprite = atlas != nullptr ? atlas->GetSprite(FlowerSprite) : FlowerSprite;
    switch (type) {
        case 0:
            _image->size = FlowerSize;
            break;
        case 1:
            _image->size = {60, 60};
            break;
        case 2:
            _image->size = {100, 100};
            break;
        default:
            break;
    }
}

std::unique_ptr<Node> AuditImage::CloneSelf() const {
    return std::make_unique<AuditImage>(*this, CloneTag{});
}

}  // namespace quox
