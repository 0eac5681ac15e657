/*
 * Holds the player and public records in memory between load and save. Init reads each one from
 * the store, deciphers and parses it, and a save takes the reverse path. A stored value that
 * cannot be used is copied to a backup key before a new record takes its place. Player saves
 * requested during a frame are gathered into one at its end, and public saves into one when the
 * last open batch closes. The store has to be set before Init, and until Init has run there are no
 * records and both saves return false.
 */
#include "save/DataManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "core/StringFormat.h"
#include "core/Utils.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "platform/JsonRecord.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "tables/Config.h"

namespace quox {

namespace {

// The reply of the game-server request "syncadcount".
struct SyncAdCountResp {
    int adCoin = 0;
    int adCount = 0;
};
QUOX_RECORD(SyncAdCountResp, adCoin, adCount)

std::string SaveCipherKey() {
    std::optional<std::string> key = Settings::Get("SaveCipherKey");
    // With the empty key nothing deciphers and StoreRecord stops before it writes, so the old text
    // stays under its own key while the game runs on a new record.
    if (!key) {
        Log::Error("setting SaveCipherKey is missing: saves can be neither read nor written");
        return "";
    }
    return *key;
}

// Deciphers and parses a stored record; on failure error and step say what went wrong.
template <class T>
std::optional<T> Decode(DataManager& manager, const std::string& stored, std::string& error,
                        std::string& step) {
    std::optional<std::string> text = manager.decrypt(stored);
    if (!text) {
        error = "the stored text is not Base64 of a record enciphered with the save key";
        step = "DataManager.decrypt";
        return std::nullopt;
    }
    std::optional<T> record = FromJsonText<T>(*text, &error);
    if (!record)
        step = "JSON read of the deciphered record";
    return record;
}

}  // namespace

// The setting is read once, here; Init and Cipher both build from this copy.
DataManager::DataManager() : _encryptKey(SaveCipherKey()) {}

DataManager::DataManager(IKeyValueStore* store, SaveHooks hooks) : DataManager() {
    _store = store;
    _hooks = std::move(hooks);
}

const SaveHooks& DataManager::CurrentHooks() {
    // Static, so that the returned reference stays valid when there is no manager.
    static const SaveHooks none;
    const DataManager* manager = Instance();
    return manager ? manager->_hooks : none;
}

void DataManager::SaveCurrentPlayer() {
    if (DataManager* manager = Instance()) {
        manager->SaveAtFrameEnd();
        return;
    }
    Log::Info("no DataManager: the player record is not saved");
}

void DataManager::SaveAtFrameEnd() {
    const World* world = GetWorld();
    // A save may wait only when the hook is installed and a frame is running; otherwise no end of
    // frame would come to make it.
    if (_frameHooked && world != nullptr && world->InStep()) {
        _savePending = true;
        return;
    }
    SavePlayerData();
}

void DataManager::FlushPendingSave() {
    if (_savePending)
        SavePlayerData();
}

void DataManager::OnCreate() {
    SingletonBehaviour::OnCreate();
    if (World* world = GetWorld(); world != nullptr && !_frameHooked) {
        _frameHooked = true;
        // The world may keep the hook longer than this object lives. The weak pointer expires
        // together with _alive, so this is used only while the manager exists.
        std::weak_ptr<bool> alive = _alive;
        world->AddPostFrameHook([this, alive] {
            if (!alive.expired())
                FlushPendingSave();
        });
    }
}

void DataManager::OnDestroy() {
    SingletonBehaviour::OnDestroy();
    // A pending save still writes here, so the borrowed store must outlive the manager.
    FlushPendingSave();
}

void DataManager::Init() {
    _rijndaelManaged = std::make_unique<Cryption>(_encryptKey);
    if (!_store)
        Log::Error("DataManager has no store: the records live in memory only");
    LoadPlayerData();
    LoadPublicData();
}

void DataManager::LoadPlayerData() {
    static constexpr std::string_view LoadError = "get error while load playerdata : {0} \n {1} ";
    const std::optional<std::string> stored = StoredText(PlayerKey, LoadError);
    // A missing key and an empty text count as a first start, with no backup. A number found in
    // place of the text also ends here, already logged and kept by StoredText.
    if (!stored || stored->empty()) {
        _playerData = PlayerData::CreatePlayerData();
    } else {
        std::string error;
        std::string step;
        std::optional<quox::PlayerData> loaded =
            Decode<quox::PlayerData>(*this, *stored, error, step);
        // A record that parses but lacks its identity is treated like an unreadable one: logged,
        // kept and replaced.
        if (loaded && !loaded->HasIdentity()) {
            error = "the record has no Id or no GUID";
            step = "identity check of the player record";
            loaded.reset();
        }
        if (loaded) {
            loaded->IsNewPlayer = false;
            loaded->Repair();
            _playerData = std::move(*loaded);
            // Has to come after the move, since it works on _playerData, and before the closing
            // SavePlayerData, which stamps EndTime with now and so wipes out the time away.
            AddOfflineEnergy();
        } else {
            Log::Error(Format(LoadError, error, step));
            // Must precede the closing SavePlayerData, which overwrites the same key.
            KeepUnreadable(PlayerKey, *stored);
            _playerData = PlayerData::CreatePlayerData();
        }
    }
    // An exception in the refresh is caught so that the record is still saved and Init goes on to
    // the public record.
    try {
        _playerData->DailyRefresh();
    } catch (const std::exception& e) {
        Log::Error(std::string("daily refresh stopped: ") + e.what());
    }
    SavePlayerData();
}

void DataManager::AddOfflineEnergy() {
    quox::PlayerData& player = *_playerData;
    // 0 means no save has stamped the record yet; measured from there, the time away would be
    // enormous.
    if (player.EndTime == 0)
        return;
    const int64_t seconds = Utils::DateDiffSecond(Clock::Now(), DateTime{player.EndTime});
    if (seconds <= 0)
        return;
    int perEnergy = 0;
    int maxEnergy = 0;
    try {
        perEnergy = Config::Get<int>("CreateEnergyTime");
        maxEnergy = Config::Get<int>("MaxEnergy");
    } catch (const ConfigError& e) {
        // The record itself is sound: keep it and skip only the offline energy.
        Log::Error(std::string("offline energy skipped: ") + e.what());
        return;
    }
    if (perEnergy > 0) {
        // Only whole units count: at 300 seconds each, 1000 seconds give 3. The limit is applied
        // in 64 bits, before the cast, so that a very long absence cannot overflow int.
        player.AddEnergy(static_cast<int>(std::min<int64_t>(seconds / perEnergy, INT_MAX)));
    } else {
        Log::Error("offline energy skipped: CreateEnergyTime must be above 0");
    }
    // Also reached when perEnergy is 0 or less, and it brings down an energy that was above the
    // maximum already.
    if (player.Energy >= maxEnergy)
        player.Energy = maxEnergy;
}

void DataManager::LoadPublicData() {
    static constexpr std::string_view LoadError = "get error while load publicdata : {0} \n {1} ";
    const std::optional<std::string> stored = StoredText(PublicKey, LoadError);
    if (!stored || stored->empty()) {
        _publicData = PublicData::CreatePublicData();
    } else {
        std::string error;
        std::string step;
        std::optional<quox::PublicData> loaded =
            Decode<quox::PublicData>(*this, *stored, error, step);
        if (loaded) {
            _publicData = std::move(*loaded);
        } else {
            Log::Error(Format(LoadError, error, step));
            KeepUnreadable(PublicKey, *stored);
            _publicData = PublicData::CreatePublicData();
        }
    }
    SavePublicData();
    // Runs last, when both records are in memory and have been through their first save.
    if (_hooks.robotTaskInit)
        _hooks.robotTaskInit();
    else
        Log::Info("no robot schedule: RobotTask.Init not run");
}

std::string DataManager::BackupKeyFor(const std::string& key) {
    const DateTime now = Clock::Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(),
                  now.Day(), now.Hour(), now.Minute(), now.Second());
    const std::string base = key + ".bad." + stamp;
    std::string candidate = base;
    // Two unreadable saves within one second do not overwrite each other: the names run base,
    // base-2, base-3. Without a store the plain base is returned.
    for (int n = 2; _store && _store->HasKey(candidate); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

std::optional<std::string> DataManager::StoredText(const std::string& key,
                                                   std::string_view errorFormat) {
    if (!_store)
        return std::nullopt;
    if (std::optional<std::string> text = _store->GetString(key))
        return text;
    // Asked only after GetString gave nothing, to tell a missing key from one that holds a number.
    const std::optional<int> number = _store->GetInt(key);
    if (!number)
        return std::nullopt;
    Log::Error(Format(errorFormat, "the stored value is the number " + std::to_string(*number) +
                                       ", not the text of a record",
                      "IKeyValueStore.GetString"));
    const std::string backup = BackupKeyFor(key);
    // The number is copied as a number; the original stays under key until the new record is saved
    // over it.
    ReportKept(key, backup, _store->SetInt(backup, *number));
    return std::nullopt;
}

void DataManager::KeepUnreadable(const std::string& key, const std::string& text) {
    if (!_store)
        return;
    const std::string backup = BackupKeyFor(key);
    ReportKept(key, backup, _store->SetString(backup, text));
}

void DataManager::ReportKept(const std::string& key, const std::string& backup, bool kept) {
    if (kept)
        Log::Info("the unreadable save of " + key + " is kept under " + backup);
    else
        Log::Error("the unreadable save of " + key + " could not be kept under " + backup);
}

bool DataManager::SavePlayerData() {
    // Cleared before anything can fail, so a direct save also settles the pending one, and a
    // refused write is not tried again until the next request.
    _savePending = false;
    if (!_playerData)
        return false;
    // EndTime is the latest time the record has seen: a clock set back does not lower it, so
    // that the way forward again is no time away for the offline energy (docs/clock.md).
    _playerData->EndTime = std::max(_playerData->EndTime, Clock::Now().Ticks);
    // One text buffer kept across saves: a save on every merge should not allocate it anew.
    _jsonBuffer.clear();
    SaveJsonWriter(_jsonBuffer).Write(*_playerData);
    return StoreRecord(PlayerKey, _jsonBuffer, "get error while save playerdata : {0} \n {1} ");
}

DataManager::PublicSaveBatch::~PublicSaveBatch() {
    // With nested batches only the last one to close saves, and only if a save was asked for. The
    // count must reach 0 first, or SavePublicData would hold the save again.
    if (--_data._publicBatches == 0 && _data._publicSaveHeld)
        _data.SavePublicData();
}

bool DataManager::SavePublicData() {
    if (!_publicData)
        return false;
    if (_publicBatches > 0) {
        _publicSaveHeld = true;
        // True here means the save is held, not yet stored; if the later write fails, that shows
        // only in the log.
        return true;
    }
    _publicSaveHeld = false;
    return StoreRecord(PublicKey, ToSaveText(*_publicData),
                       "get error while save publicdata : {0} \n {1} ");
}

bool DataManager::StoreRecord(const std::string& key, const std::string& json,
                              std::string_view errorFormat) {
    // Enciphering comes before any access to the store, so a failure here leaves the previous
    // record untouched.
    std::optional<std::string> cipher = encrypt(json);
    if (!cipher) {
        Log::Error(Format(errorFormat, "the save cipher has no usable key", "DataManager.encrypt"));
        return false;
    }
    if (!_store) {
        Log::Error(Format(errorFormat, "no store", "DataManager.SetStore"));
        return false;
    }
    if (!_store->SetString(key, *cipher)) {
        Log::Error(Format(errorFormat, "the store refused the write", "IKeyValueStore.SetString"));
        return false;
    }
    return true;
}

Cryption& DataManager::Cipher() {
    // Lets encrypt and decrypt work before Init, with the same key Init would use.
    if (!_rijndaelManaged)
        _rijndaelManaged = std::make_unique<Cryption>(_encryptKey);
    return *_rijndaelManaged;
}

std::optional<std::string> DataManager::encrypt(std::string_view text) {
    return Cipher().ConductEncryption(text);
}

std::optional<std::string> DataManager::decrypt(std::string_view text) {
    return Cipher().ConductDecrypt(text);
}

void DataManager::ResetADCDTime() {
    try {
        adCDTimes = static_cast<float>(Config::Get<int>("ADCD", 3));
    } catch (const ConfigError& e) {
        Log::Error(e.what());
        adCDTimes = 3;
    }
}

int DataManager::Version() {
    if (_store) {
        // Any stored number wins over the host's version, 0 included.
        if (std::optional<int> stored = _store->GetInt(VersionKey))
            return *stored;
    }
    if (_hooks.host)
        return _hooks.host->getVersion();
    Log::Info("no host: getVersion unanswered, version 0");
    return 0;
}

void DataManager::SetVersion(int version) {
    if (!_store) {
        Log::Error("DataManager has no store: version not kept");
        return;
    }
    _store->SetInt(VersionKey, version);
}

void DataManager::SyncAdCount() {
    if (!_hooks.requestSyncAdCount) {
        Log::Info("no game server: syncadcount not sent");
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    _hooks.requestSyncAdCount([this, alive](const std::string& reply) {
        // Checked before this is touched, as the reply can come after the manager is gone. A reply
        // that does not parse leaves the counters as they are.
        if (alive.expired())
            return;
        if (std::optional<SyncAdCountResp> resp = FromJsonText<SyncAdCountResp>(reply))
            SyncAdCount(resp->adCoin, resp->adCount);
    });
}

void DataManager::SyncAdCount(int adCoin, int adCount) {
    if (!_playerData)
        return;
    // The server's figures replace the local ones and are not added to them. The save is made at
    // once, even inside a frame.
    _playerData->AdCoin = adCoin;
    _playerData->TotalADCount = adCount;
    SavePlayerData();
}

void DataManager::Update(float dt) {
    if (_playerData)
        _playerData->UpdateTime(dt);
    if (_publicData)
        _publicData->UpdateTime(dt);
    // Runs on below zero and before Init too: 3.5 seconds after a restart at 3 it stands at −0.5,
    // which still counts as ready.
    adCDTimes -= dt;
}

}  // namespace quox
