#pragma once
// The countdown of a study row's under-study panel. Each time the panel shows, the seconds
// left are worked out from the study's start on the research clock; then the countdown
// ticks once at once and every second of play while the panel shows, and turns the row
// collectable when it reaches 0. A study that ended while the screen was closed (or the
// game was) turns collectable on the first tick.

#include <string>

#include "platform/Node.h"

namespace quox {

class BookItem;
class Text;

class BookItemStateUnderStudy : public Node {
public:
    BookItemStateUnderStudy(BookItem& bookItem, std::string name);

    Text* residueTime = nullptr;  // the child text "residueTime"
    int ResidueSeconds = 0;

protected:
    // Works out the seconds left and starts ticking unless it already does.
    void OnEnable() override;

private:
    Routine Ticking();
    // One second off; false once the study is over (the row then turns collectable).
    bool Tick();

    BookItem& _bookItem;
    RoutineId _ticking = 0;
};

}  // namespace quox
