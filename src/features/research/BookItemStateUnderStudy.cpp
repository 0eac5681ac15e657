/*
 * Counts a study down once a second; the row supplies the starting seconds and keeps the state.
 */
#include "features/research/BookItemStateUnderStudy.h"

#include <utility>

#include "core/Utils.h"
#include "features/research/BookItem.h"
#include "platform/Text.h"

namespace quox {

BookItemStateUnderStudy::BookItemStateUnderStudy(BookItem& bookItem, std::string name)
    : Node(std::move(name)), _bookItem(bookItem) {}

void BookItemStateUnderStudy::OnEnable() {
    residueTime = dynamic_cast<Text*>(FindChild("residueTime"));
    ResidueSeconds = _bookItem.StudyResidueSeconds();
    // A second routine would take off two seconds each second.
    if (!IsRoutineRunning(_ticking)) {
        _ticking = StartRoutine(Ticking());
    }
}

Routine BookItemStateUnderStudy::Ticking() {
    while (Tick()) {
        co_await WaitSeconds{1};
    }
}

bool BookItemStateUnderStudy::Tick() {
    // Subtracted before showing: a start of 61 first displays 60, and a start of 1 or less ends at
    // once.
    ResidueSeconds -= 1;
    if (ResidueSeconds <= 0) {
        _bookItem.StudyOver();
        return false;
    }
    if (residueTime != nullptr) {
        residueTime->text = Utils::GetShortTimeFormat(ResidueSeconds, "h\\:m\\:s", true);
    }
    return true;
}

}  // namespace quox
