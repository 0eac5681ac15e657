/*
 * Registers a factory for the tips screen under its UiName, first looking through the names
 * already known, so repeated calls add nothing and an earlier registration is kept.
 */
#include "ui/GameScreens.h"

#include <memory>

#include "ui/TipsPage.h"
#include "ui/UIManager.h"

namespace quox {

namespace {

template <class T>
void RegisterScreen(const char* name) {
    const auto names = UIManager::RegisteredNames();
    for (const auto& known : names) {
        if (known == name) {
            return;
        }
    }
    UIManager::Register(name, [] { return std::make_unique<T>(); });
}

}  // namespace

void GameScreens::RegisterAll() {
    RegisterScreen<TipsPage>(TipsPage::UiName);
}

}  // namespace quox
