#include "app/MainScene.h"

#include <memory>

#include "battle/BattleLane.h"
#include "battle/BattleManager.h"
#include "board/PackageGrid.h"
#include "core/Look.h"
#include "core/SceneLoader.h"
#include "features/guide/GuideManager.h"
#include "platform/Image.h"
#include "ui/FxMainView.h"
#include "ui/GameContext.h"
#include "ui/MainPage.h"

namespace quox {

void MainScene::Build(Node& root, GameContext& ctx, IAudio* audio) {
    // Behind the board (the lane paints the upper half itself): a deep night-blue floor
    // with a golden band along the lane's edge.
    auto& backdrop = root.Add<Image>("Backdrop");
    backdrop.position = {0, -320};
    backdrop.size = {720, 640};
    backdrop.color = Palette::BoardFloor;
    auto& edge = root.Add<Image>("LaneEdge");
    edge.position = {0, -6};
    edge.size = {720, 12};
    edge.color = Palette::LaneEdge;

    std::unique_ptr<BattleManager> lane = BattleLane::Build(ctx, audio);
    IBoardLane* boardLane = lane.get();
    root.AddChild(std::move(lane));
    root.Add<FxMainView>("FxMainView", 470.0f);
    PackageGrid& grid = root.Add<PackageGrid>(ctx, boardLane);
    root.Add<MainPage>(ctx);
    root.Add<GuideManager>(ctx, grid);
}

}  // namespace quox
