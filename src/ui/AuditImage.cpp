/*
 * Finds the parent image in OnCreate and swaps its sprite and size in OnStart, so OnCreate has to
 * run first.
 */
#include "ui/AuditImage.h"

#include "platform/Image.h"
#include "ui/GameContext.h"

namespace quox {

AuditImage::AuditImage(const GameContext& ctx, int type, std::string name)
    : Node(std::move(name)), type(type), _ctx(&ctx) {}

// _image is not copied: it would point at the original's parent, so the clone looks up its own in
// OnCreate.
AuditImage::AuditImage(const AuditImage& other, CloneTag tag)
    : Node(other, tag), type(other.type), _ctx(other._ctx) {}

void AuditImage::OnCreate() {
    // Null when there is no parent or it is no Image; OnStart then does nothing.
    _image = dynamic_cast<Image*>(Parent());
}

void AuditImage::OnStart() {
    if (_image == nullptr || !_ctx->InAudit()) {
        return;
    }
    _image->sprite = _ctx->GetSprite(FlowerSprite);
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
