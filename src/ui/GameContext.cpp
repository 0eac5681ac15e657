/*
 * Forwards each call to the service behind one of the context's pointers and checks that pointer
 * first, so callers can use a partly filled context. The pointers are read at each call, so a
 * service set later is used from then on.
 */
#include "ui/GameContext.h"

#include "online/DefaultUiHostBridge.h"
#include "online/IUiHostBridge.h"
#include "platform/Log.h"
#include "save/DataManager.h"
#include "ui/AtlasManager.h"
#include "ui/AudioManager.h"
#include "ui/LocalizationManager.h"
#include "ui/TipsView.h"
#include "ui/UIManager.h"

namespace quox {

// Null without a data manager, and possibly with one, so callers check the result, as
// JumpMoney::Grant does.
PlayerData* GameContext::Player() const {
    return data != nullptr ? data->PlayerData() : nullptr;
}

void GameContext::SavePlayer() const {
    if (data == nullptr) {
        Log::Info("no DataManager: the player record is not saved");
        return;
    }
    data->SaveAtFrameEnd();
}

IUiHostBridge& GameContext::Bridge() const {
    // One fallback shared by all contexts, built on the first call even when a bridge is set, and
    // alive until the program ends, so the returned reference stays valid.
    static DefaultUiHostBridge fallback;
    return bridge != nullptr ? *bridge : fallback;
}

bool GameContext::InAudit() const {
    // Does not go through Bridge(), so asking for the flag never builds the fallback.
    return bridge != nullptr && bridge->InAudit();
}

bool GameContext::ShowingUI() const {
    return ui != nullptr && ui->ShowingUI();
}

void GameContext::ShowUI(const std::string& name, UIParams parameters) const {
    // The request is dropped, not queued: setting ui later does not open the screen.
    if (ui == nullptr) {
        Log::Error("ui not exist : " + name);
        return;
    }
    ui->ShowUI(name, std::move(parameters));
}

void GameContext::Toast(const std::string& text) const {
    if (tips == nullptr) {
        Log::Info(text);
        return;
    }
    tips->Show(text);
}

std::string GameContext::GetString(std::string_view key) const {
    return texts != nullptr ? texts->GetString(key) : std::string(key);
}

std::string GameContext::GetStringFormat(std::string_view key,
                                         const std::vector<FormatArg>& pars) const {
    // Without texts the arguments are lost: "addValue" with {5} gives "addValue", not "+5". A
    // caller that must show the number checks texts itself, as JumpMoney::Init does.
    return texts != nullptr ? texts->GetStringFormat(key, pars) : std::string(key);
}

std::string GameContext::GetSprite(std::string_view name) const {
    return atlas != nullptr ? atlas->GetSprite(name) : std::string(name);
}

std::string GameContext::RoleSprite(std::string_view name) const {
    return atlas != nullptr ? atlas->GetRoleSprite(name) : std::string(name);
}

void GameContext::PlayEffectAudio(const std::string& name, float volume, bool loop) const {
    if (audio != nullptr) {
        audio->PlayEffectAudio(name, volume, loop);
    }
}

}  // namespace quox
