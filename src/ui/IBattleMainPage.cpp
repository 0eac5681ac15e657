/*
 * Holds one page pointer for the whole process, null until SetCurrent; a later call replaces it.
 */
#include "ui/IBattleMainPage.h"

namespace quox {

namespace {

IBattleMainPage*& Installed() {
    static IBattleMainPage* page = nullptr;
    return page;
}

}  // namespace

IBattleMainPage* IBattleMainPage::Current() {
    return Installed();
}

void IBattleMainPage::SetCurrent(IBattleMainPage* page) {
    Installed() = page;
}

}  // namespace quox
