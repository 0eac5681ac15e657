#pragma once
// One slot of the phone-lottery wheel: its kind's wheel icon, its chip label and the light
// ("Occlude") laid over it while the run of the light stands on it.

#include <string>

#include "ui/UIItemBase.h"

namespace quox {

class Image;
class Text;
struct GameContext;
struct TurntableRewardInfo;

class WinPhoneTurnTableItem : public UIItemBase {
public:
    static constexpr float Side = 136;

    explicit WinPhoneTurnTableItem(std::string name);

    Image* Icon = nullptr;
    Text* Name = nullptr;
    Image* Occlude = nullptr;

    // The slot's label (nothing for a kind outside the eight) and wheel icon.
    void BindValue(const GameContext& ctx, const TurntableRewardInfo& info);
    // Lights the slot or puts its light out.
    void SetLight(bool on);
};

}  // namespace quox
