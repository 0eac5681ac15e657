#pragma once
// One recent joiner of the bonus pool: the avatar, the shortened nickname, the joining time
// and "joined the pool".

#include <memory>
#include <string>

#include "ui/UIItemBase.h"

namespace quox {

class Image;
class Text;
struct BonusPlayerInfo;
struct GameContext;

class BonusViewItem : public UIItemBase {
public:
    static constexpr float Width = 600;
    static constexpr float Height = 64;

    explicit BonusViewItem(std::string name = "BonusViewItem");
    BonusViewItem(const BonusViewItem& other, CloneTag tag);

    Image* Photo = nullptr;
    Text* NickName = nullptr;
    Text* CreateTime = nullptr;
    Text* Desc = nullptr;

    // Shows info on the services of ctx.
    void BindValue(const GameContext& ctx, const BonusPlayerInfo& info);

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    void OnCloned() override;
};

}  // namespace quox
