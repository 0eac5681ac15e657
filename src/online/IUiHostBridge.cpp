/*
 * Keeps one process-wide bridge pointer, borrowed and null at first. Current answers with a static
 * default bridge while it is null, so SetCurrent(nullptr) brings that default back.
 */
#include "online/IUiHostBridge.h"

#include "online/DefaultUiHostBridge.h"

namespace quox {

namespace {

IUiHostBridge*& Installed() {
    static IUiHostBridge* bridge = nullptr;
    return bridge;
}

}  // namespace

IUiHostBridge& IUiHostBridge::Current() {
    static DefaultUiHostBridge fallback;
    IUiHostBridge* bridge = Installed();
    return bridge != nullptr ? *bridge : fallback;
}

void IUiHostBridge::SetCurrent(IUiHostBridge* bridge) {
    Installed() = bridge;
}

}  // namespace quox
