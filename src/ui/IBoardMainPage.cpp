/*
 * Keeps one board page pointer in a function-local static, which SetCurrent overwrites and Current
 * returns, null at first.
 */
#include "ui/IBoardMainPage.h"

namespace quox {

namespace {

IBoardMainPage*& Installed() {
    static IBoardMainPage* page = nullptr;
    return page;
}

}  // namespace

IBoardMainPage* IBoardMainPage::Current() {
    return Installed();
}

void IBoardMainPage::SetCurrent(IBoardMainPage* page) {
    Installed() = page;
}

}  // namespace quox
