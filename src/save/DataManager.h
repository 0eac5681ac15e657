#pragma once
// The save store: owns the player record and the public record for the whole run, loads
// them from the key-value store (or creates them), saves them enciphered (AES-256-ECB,
// Base64) under "Player_Quox" and "Public_Quox", advances their clocks each frame, keeps the
// reward-video cool-down and the installed table-data version.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/SingletonBehaviour.h"
#include "save/Cryption.h"
#include "save/PlayerData.h"
#include "save/PublicData.h"
#include "save/SaveHooks.h"

namespace quox {

class IKeyValueStore;

class DataManager : public SingletonBehaviour<DataManager> {
public:
    static constexpr const char* TypeName = "DataManager";
    static inline const std::string Game = "_Quox";
    static inline const std::string PlayerKey = "Player" + Game;
    static inline const std::string PublicKey = "Public" + Game;
    static inline const std::string VersionKey = "Version" + Game;
    static inline const std::string InAuditKey = "InAudit" + Game;

    // A data manager without a store yet (SetStore before Init). The save-cipher key is the
    // setting "SaveCipherKey".
    DataManager();
    // A data manager on a store (borrowed) with the calls it makes into the rest of the game.
    explicit DataManager(IKeyValueStore* store, SaveHooks hooks = {});

    // The store the records live in (borrowed).
    void SetStore(IKeyValueStore* store) { _store = store; }
    IKeyValueStore* Store() const { return _store; }
    // The calls into the rest of the game.
    void SetHooks(SaveHooks hooks) { _hooks = std::move(hooks); }
    const SaveHooks& Hooks() const { return _hooks; }
    // The hooks of the registered data manager, or empty hooks when there is none.
    static const SaveHooks& CurrentHooks();
    // Saves the registered data manager's player record; logs when there is none. Inside a
    // frame of its world the save is made once at the end of that frame, however many
    // changes asked for it (several kills in a frame cost one save); elsewhere at once.
    static void SaveCurrentPlayer();
    // The player-record save asked for in this frame and not yet made, made now (the quit
    // path calls it; destroying the data manager does too).
    void FlushPendingSave();
    // Saves the player record at the end of the frame running now (at once outside a frame):
    // the saves of one action, or of several kills in one frame, write the record once.
    void SaveAtFrameEnd();
    // A save was asked for and waits for the end of the frame.
    bool SavePending() const { return _savePending; }

    // Builds the save cipher and (re)loads both records from the store, creating what is
    // missing or unreadable, then starts the robot schedule. Unsaved changes are discarded.
    void Init();

    // The player record; none before the first Init.
    quox::PlayerData* PlayerData() { return _playerData ? &*_playerData : nullptr; }
    // The public record; none before the first Init.
    quox::PublicData* PublicData() { return _publicData ? &*_publicData : nullptr; }

    // Stamps EndTime with now (kept when it is later: a clock set back) and stores the
    // enciphered player record; false (logged) when it could not, and the store keeps what it
    // had.
    bool SavePlayerData();

    // Stores the enciphered public record; false (logged) when it could not. Inside a
    // PublicSaveBatch the record is stored once, when the batch ends.
    bool SavePublicData();

    // Public-record saves asked for while it lives are made once, when it ends: a catch-up
    // of many missed days writes the record once, not once a day. Nothing is lost if the game
    // stops first, since a catch-up is replayed from what was saved.
    class PublicSaveBatch {
    public:
        explicit PublicSaveBatch(DataManager& data) : _data(data) { ++_data._publicBatches; }
        ~PublicSaveBatch();
        PublicSaveBatch(const PublicSaveBatch&) = delete;
        PublicSaveBatch& operator=(const PublicSaveBatch&) = delete;

    private:
        DataManager& _data;
    };

    // The save cipher: UTF-8 text → Base64 of AES-256-ECB; none without a usable key.
    std::optional<std::string> encrypt(std::string_view text);
    // Base64 of AES-256-ECB → text; none for anything the save cipher did not make.
    std::optional<std::string> decrypt(std::string_view text);

    // Seconds left of the reward-video cool-down (a video may start while ≤ 0).
    float ADCDTimes() const { return adCDTimes; }
    void SetADCDTimes(float seconds) { adCDTimes = seconds; }
    // A finished video: the cool-down restarts at the setting "ADCD" (default 3) seconds.
    void ResetADCDTime();

    // The installed table-data version: "Version_Quox" when stored, else the host's version.
    int Version();
    // Stores the table-data version.
    void SetVersion(int version);

    // Asks the game server for the ad counters and applies its reply.
    void SyncAdCount();
    // Sets the ad coins and the total video count and saves the player record.
    void SyncAdCount(int adCoin, int adCount);

    // The key under which an unreadable text of key is kept: key + ".bad." + a time stamp
    // (made unique in the store).
    std::string BackupKeyFor(const std::string& key);

protected:
    // Hooks the end of every frame of its world, where a pending save is made.
    void OnCreate() override;
    // Makes a pending save before the data manager goes.
    void OnDestroy() override;
    // Advances the records' clocks and the cool-down by the frame time.
    void Update(float dt) override;

private:
    // SaveCurrentPlayer of this data manager: pending until the frame ends inside a frame.
    void LoadPlayerData();
    // Energy regained while the game was closed, capped at "MaxEnergy".
    void AddOfflineEnergy();
    void LoadPublicData();
    // Enciphers json and writes it under key; logs errorFormat ({0} why, {1} where) on failure.
    bool StoreRecord(const std::string& key, const std::string& json, std::string_view errorFormat);
    // The save cipher, built on first use when Init has not run.
    Cryption& Cipher();
    // The stored text of key; none when missing. A number stored there instead is no record:
    // it is logged with errorFormat, kept under its backup key, and none is returned.
    std::optional<std::string> StoredText(const std::string& key, std::string_view errorFormat);
    // Keeps an unreadable stored text under its backup key before it is replaced.
    void KeepUnreadable(const std::string& key, const std::string& text);
    // Logs whether an unreadable save of key could be kept under backup.
    static void ReportKept(const std::string& key, const std::string& backup, bool kept);

    float adCDTimes = 0;
    std::optional<quox::PlayerData> _playerData;
    std::optional<quox::PublicData> _publicData;
    std::string _encryptKey;
    std::unique_ptr<Cryption> _rijndaelManaged;
    IKeyValueStore* _store = nullptr;
    SaveHooks _hooks;
    std::string _jsonBuffer;  // the player record's text, reused by every save
    bool _frameHooked = false;  // the world's end of frame makes pending saves
    bool _savePending = false;
    int _publicBatches = 0;         // PublicSaveBatch scopes open
    bool _publicSaveHeld = false;   // a public-record save waits for their end
    // Answers of requests in flight check it: none arrives after this object is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
