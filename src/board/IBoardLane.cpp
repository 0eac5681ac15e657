/*
 * Keeps one lane pointer for the whole process, null until set; it is stored, not owned.
 */
#include "board/IBoardLane.h"

namespace quox {

namespace {

IBoardLane*& Installed() {
    static IBoardLane* lane = nullptr;
    return lane;
}

}  // namespace

IBoardLane* IBoardLane::Current() {
    return Installed();
}

void IBoardLane::SetCurrent(IBoardLane* lane) {
    Installed() = lane;
}

}  // namespace quox
