/*
 * Passes the board's requests on to the game's managers and keeps no state of its own. Each
 * singleton is looked up again on every call, so one that appears later is used from then on.
 * Where Instance() can give null, the call falls back to a log line, the unchanged key or name,
 * false, or nothing at all. Saving, the audit flag and the table lookups go through static calls
 * instead.
 */
#include "board/BoardServices.h"

#include "online/SDKManager.h"
#include "platform/Log.h"
#include "save/DataManager.h"
#include "tables/HeroTbl.h"
#include "tables/TableManager.h"
#include "ui/AtlasManager.h"
#include "ui/AudioManager.h"
#include "online/IUiHostBridge.h"
#include "ui/LocalizationManager.h"
#include "ui/TipsView.h"
#include "ui/UIManager.h"

namespace quox {

// Null when either the manager or its record is absent, so callers must test the result; the plain
// pointer keeps nothing alive.
PlayerData* BoardServices::Player() {
    DataManager* data = DataManager::Instance();
    return data != nullptr ? data->PlayerData() : nullptr;
}

void BoardServices::SavePlayer() {
    DataManager::SaveCurrentPlayer();
}

bool BoardServices::InAudit() {
    return IUiHostBridge::Current().InAudit();
}

bool BoardServices::ShowingUI() {
    const UIManager* ui = UIManager::Instance();
    return ui != nullptr && ui->ShowingUI();
}

void BoardServices::ShowUI(const std::string& name, UIParams parameters) {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) {
        Log::Error("ui not exist : " + name);
        return;
    }
    ui->ShowUI(name, std::move(parameters));
}

void BoardServices::Toast(const std::string& text) {
    TipsView* tips = TipsView::Instance();
    if (tips == nullptr) {
        Log::Info(text);
        return;
    }
    tips->Show(text);
}

std::string BoardServices::GetString(std::string_view key) {
    const LocalizationManager* lang = LocalizationManager::Instance();
    return lang != nullptr ? lang->GetString(key) : std::string(key);
}

// In the fallback pars is ignored, and the bare key comes back without any values.
std::string BoardServices::GetStringFormat(std::string_view key,
                                           const std::vector<FormatArg>& pars) {
    const LocalizationManager* lang = LocalizationManager::Instance();
    return lang != nullptr ? lang->GetStringFormat(key, pars) : std::string(key);
}

std::string BoardServices::RoleSprite(std::string_view name) {
    const AtlasManager* atlas = AtlasManager::Instance();
    return atlas != nullptr ? atlas->GetRoleSprite(name) : std::string(name);
}

void BoardServices::PlayBuySound() {
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->Buy();
    }
}

void BoardServices::PlayMergeSound() {
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->Merge();
    }
}

void BoardServices::PlayFullScreenAd() {
    if (SDKManager* sdk = SDKManager::Instance()) {
        // The callback drops its flag, so the board does not learn how the advertisement ended.
        sdk->PlayFullScreenAd([](bool) {});
    }
}

std::shared_ptr<const HeroConfig> BoardServices::HeroRow(int level) {
    return TableManager::GetConfig<HeroTbl, HeroConfig>(level);
}

// Looks up by place in the list, where HeroRow goes by level; a position outside the list gives
// null.
std::shared_ptr<const HeroConfig> BoardServices::HeroAt(int position) {
    std::shared_ptr<const HeroTbl> table = TableManager::GetTable<HeroTbl>();
    if (!table || position < 0 || position >= static_cast<int>(table->list.size())) {
        return nullptr;
    }
    // The returned pointer addresses one row but shares ownership of the whole table, so the row
    // stays valid for as long as the caller holds it.
    return std::shared_ptr<const HeroConfig>(table, &table->list[static_cast<size_t>(position)]);
}

}  // namespace quox
