/*
 * Holds one dictionary in memory that answers every text lookup. Loading always swaps the whole
 * dictionary, never merges: Init prefers the stored text and falls back to the asset, while
 * SwitchAudit reads the audit asset only. Calling Init after SwitchAudit therefore brings the
 * normal texts back.
 */
#include "ui/LocalizationManager.h"

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "tables/ByteReader.h"
#include "ui/ResManager.h"

namespace quox {

namespace {

void LogMissingKey(std::string_view key) {
    Log::Error("can not find key in zhhans.txt, key : " + std::string(key));
}

}  // namespace

LocalizationManager::LocalizationManager(IKeyValueStore* store) : _store(store) {}

void LocalizationManager::OnCreate() {
    SingletonBehaviour::OnCreate();
    Init();
}

void LocalizationManager::Init() {
    _dic.clear();
    if (_store != nullptr) {
        if (std::optional<std::string> stored = _store->GetString(textAsset)) {
            RefreshDic(*stored);
            return;
        }
    }
    LoadAsset(textAsset);
}

// A missing asset leaves the dictionary empty instead of keeping the old texts, so HasKey turns
// false for each key and GetString returns the keys themselves.
void LocalizationManager::LoadAsset(const std::string& name) {
    std::optional<TextAsset> asset = ResManager::LoadAsset(name, folder);
    if (!asset) {
        _dic.clear();
        return;
    }
    _dic = ByteReader(*asset).ReadDictionary();
}

std::string LocalizationManager::GetString(std::string_view key) const {
    auto found = _dic.find(std::string(key));
    if (found != _dic.end()) {
        return found->second;
    }
    LogMissingKey(key);
    return std::string(key);
}

std::string LocalizationManager::GetStringFormat(std::string_view key,
                                                 const std::vector<FormatArg>& pars) const {
    const std::string text = GetString(key);
    // An unknown key has already come back as the key itself, so this branch mainly serves keys
    // whose stored text is empty.
    if (text.empty()) {
        LogMissingKey(key);
        return std::string(key);
    }
    return FormatArgs(text, pars);
}

void LocalizationManager::RefreshDic(std::string_view val) {
    _dic = ByteReader(val).ReadDictionary();
}

void LocalizationManager::SwitchAudit() {
    LoadAsset(Text_Audit);
}

}  // namespace quox
