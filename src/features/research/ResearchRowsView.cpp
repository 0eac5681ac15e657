/*
 * Builds a pop-up with a titled panel and a scroll list, which the derived screen fills through
 * CreateRows. The constructor makes the nodes, OnCreate wires the close button and OnEnter
 * schedules the rows, so ContentTrans exists before a row is added.
 */
#include "features/research/ResearchRowsView.h"

#include <utility>

#include "cashout/RewardAds.h"
#include "cashout/RewardLook.h"
#include "cashout/RewardScreen.h"
#include "core/Look.h"
#include "platform/ScrollList.h"
#include "ui/GameContext.h"

namespace quox {

namespace {

// The row list fills the body below the header band, with a margin.
constexpr float ListMargin = 24;

}  // namespace

ResearchRowsView::ResearchRowsView(GameContext& ctx, std::string name, std::string title)
    : UIBase(std::move(name)), _ctx(ctx) {
    RewardLook::AddDim(*this);
    BgTrect = &RewardLook::AddPanel(*this, BodySize);
    RewardLook::AddTitle(*BgTrect, std::move(title));
    CloseBtn = &RewardLook::AddCloseButton(*BgTrect);

    const float header = RewardLook::HeaderHeight + RewardLook::BorderWidth;
    Scroll = &BgTrect->Add<ScrollList>("Scroll");
    // The list takes the height the header leaves, less a margin at both ends; the shift by half
    // the header centres it there.
    Scroll->size = {RowSize.x, BodySize.y - header - 2 * ListMargin};
    Scroll->position = {0, -header / 2};
    Scroll->spacing = 14;
    ContentTrans = Scroll->Content();
}

void ResearchRowsView::OnCreate() {
    UIBase::OnCreate();
    CloseBtn->onClick.AddListener([this] { CloseIfShown(_ctx, *this); });
}

void ResearchRowsView::OnEnter(const UIParams& /*obj*/) {
    PlayBannerAd(_ctx.sdk);
    if (_rowsMade) {
        return;
    }
    Invoke(
        [this] {
            // Tested again because a second showing within the delay queues a second call, which
            // would make the rows twice.
            if (!_rowsMade) {
                _rowsMade = true;
                CreateRows();
                Scroll->ScrollToTop();
            }
        },
        0.1f);
}

}  // namespace quox
