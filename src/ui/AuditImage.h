#pragma once
// In audit mode, replaces the red packet picture of the image it is attached to (its parent)
// by the flower "ui_icon_hua_1" and sizes it by type: 0 the sprite's own size, 1 60 × 60,
// 2 100 × 100, other values keep the size. Outside audit mode it does nothing.

#include <memory>
#include <string>

#include "platform/Geometry.h"
#include "platform/Node.h"

namespace quox {

class Image;
struct GameContext;

class AuditImage : public Node {
public:
    // The audit picture.
    static constexpr const char* FlowerSprite = "ui_icon_hua_1";
    // The flower sprite's own size (what type 0 gives).
    static constexpr Vec2 FlowerSize{80, 80};

    // Reads the audit flag and the sprites from ctx (borrowed; it outlives the scene).
    explicit AuditImage(const GameContext& ctx, int type = 0, std::string name = "AuditImage");
    AuditImage(const AuditImage& other, CloneTag tag);

    // How the flower is sized (see above).
    int type = 0;

protected:
    // Finds the image it works on.
    void OnCreate() override;
    void OnStart() override;
    std::unique_ptr<Node> CloneSelf() const override;

private:
    const GameContext* _ctx;
    Image* _image = nullptr;
};

}  // namespace quox
