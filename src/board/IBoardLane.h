#pragma once
// The battle lane as the board reaches it: one hero slot per board cell, with the cell's
// index. The cell widget is the only caller: its show step generates the hero of its slot,
// its hide step hides it and the end of a merge effect levels it up. The builder hands the
// lane to the board; a board without one skips these calls.

namespace quox {

class IBoardLane {
public:
    virtual ~IBoardLane() = default;

    // Slot index shows a hero of level; a hero already shown there is set up again at it.
    virtual void GenerateHero(int index, int level) = 0;
    // Slot index hides its hero (nothing when none is shown).
    virtual void HideHero(int index) = 0;
    // The hero of slot index goes one level up.
    virtual void LevelUpHero(int index) = 0;
};

}  // namespace quox
