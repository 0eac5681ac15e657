#pragma once
// One row of the research screen: a study of one research row (TechnologyTbl), started free
// or after a reward video, waited on the real clock, then collected through its reward
// pop-up. The row shows one of four panels by its saved state and keeps itself current: it
// applies the saved state again every 2 s. A study under way can be finished at once by a
// reward video (the speed-up).

#include <array>
#include <string>

#include "features/research/ResearchRow.h"
#include "save/TechonologyData.h"
#include "tables/TechnologyTbl.h"

namespace quox {

class BookItemStateUnderStudy;
class Button;
class Image;

class BookItem : public ResearchRow<TechnologyTbl, TechnologyConfig> {
public:
    // Seconds between two applications of the saved state.
    static constexpr float StateUpdateCd = 2;

    // The row named name ("BookItem" + its row id), unbound.
    BookItem(GameContext& ctx, std::string name);

    std::array<Node*, 4> StateGos{};  // the panels, indexed by BookItemState
    Button* StudyBtn = nullptr;
    Button* CanReward = nullptr;   // collects the reward
    Button* SpeedUpBtn = nullptr;  // finishes the study by reward video
    Text* desc = nullptr;
    Text* totalTime = nullptr;
    Text* earningValue = nullptr;
    Image* EarningIcon = nullptr;
    Image* awardTypeIcon = nullptr;
    Image* ADIcon = nullptr;  // the video mark of a study started by video

    // Reads ID from the name and Config from the table, shows them, applies the saved state.
    void BindValue();
    // Shows the panel of state and saves it in the row's entry (the player record is saved).
    void SetState(BookItemState state);
    // The saved state (WaitStudy for a row without entry).
    BookItemState State() const;
    // Seconds the countdown starts from: the study's time left on the research clock, + 1.
    int StudyResidueSeconds() const;
    // The countdown reached 0: the row turns collectable at the next frame while it still
    // studies.
    void StudyOver();

    // The study button: refuses past the daily limit, else starts (after a video if the row
    // asks for one).
    void ClickStudy();
    // The collect button: the reward pop-up of the row's kind; the row waits again once the
    // reward was taken.
    void ClickReward();
    // The speed-up button: a reward video, then the study is over.
    void ClickSpeedUp();

protected:
    // Base creation step, then the buttons are wired.
    void OnCreate() override;
    // Applies the saved state every StateUpdateCd seconds.
    void Update(float dt) override;

private:
    // Starts the study now (refused when it runs already or the day's studies are used up).
    void StartStudy();
    // The reward was taken: the row waits for its next study.
    void RewardTaken();
    // The saved state, shown again (an unknown value is logged and reads as WaitStudy).
    void ApplyState();
    BookItemStateUnderStudy* _bookItemStateUnderStudy = nullptr;
    float stateTimer = 0;
};

}  // namespace quox
