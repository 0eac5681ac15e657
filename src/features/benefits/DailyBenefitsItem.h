#pragma once
// One row of the daily-benefits screen: a withdrawal-video row of the table with its price,
// the bar that the withdrawal videos fill, and the withdraw button. A full bar is paid out
// through the game server; only the server's grant uses the withdrawal up (a refusal or a
// failed request leaves the row as it was, so the player can ask again).

#include <memory>
#include <string>

#include "tables/WithDrawVideoTbl.h"
#include "ui/UIItemBase.h"

namespace quox {

class Button;
class Image;
class Slider;
class Text;
struct GameContext;
struct PlayerData;
struct WithDrawVideoData;

class DailyBenefitsItem : public UIItemBase {
public:
    static constexpr float Width = 600;
    static constexpr float Height = 170;

    explicit DailyBenefitsItem(std::string name = "DailyBenefitsItem");
    DailyBenefitsItem(const DailyBenefitsItem& other, CloneTag tag);

    quox::Button* withDrawBtn = nullptr;
    Node* Rewarded = nullptr;  // a mark of the layout that nothing changes
    Slider* progressSlider = nullptr;
    Text* priceText = nullptr;
    Text* showProgressText = nullptr;
    Image* FilObj = nullptr;  // the bar's fill, shown while the progress is above 0

    // The services the row's withdrawal uses (set once, after the row is made).
    void SetContext(const GameContext& ctx) { _ctx = &ctx; }
    // Binds the row to its table row and its progress entry: bar, price and caption.
    void InitializeItemProgress(const WithDrawVideoConfig& config, const WithDrawVideoData& data);
    // Shows the progress of data on the bar.
    void updateItemProgress(const WithDrawVideoData& data);
    // The withdraw button: with a full bar, uses left and the row not finished, the binding
    // first (as the withdrawal screen does), then one payout request; nothing otherwise, and
    // nothing in audit mode.
    void withDrawBtnClickAction();
    // True while a payout request of this row waits for its answer.
    bool Requesting() const { return _requesting; }

    // The entry of row id in the player's withdrawal-video list, or none.
    static WithDrawVideoData* FindData(PlayerData& player, int id);
    // What the server's grant of requestId changes on the player record: one withdrawal of
    // row config used, the bar emptied, saved. False (nothing changed) when the row's next
    // payout is no longer requestId (a grant answered twice).
    static bool GrantWithDraw(const GameContext& ctx, const WithDrawVideoConfig& config,
                              int requestId);

protected:
    // Base creation step, then the withdraw button is wired.
    void OnCreate() override;
    std::unique_ptr<Node> CloneSelf() const override;
    void OnCloned() override;

private:
    const GameContext* _ctx = nullptr;
    WithDrawVideoConfig _config;
    bool _requesting = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
