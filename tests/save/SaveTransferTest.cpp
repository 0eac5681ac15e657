/*
 * Moves saved records between a store and a readable JSON document and back. Export deciphers both
 * records into one document and collects errors per record, while Import enciphers the given parts
 * into a store. The tests check that the two undo each other down to the stored text, and that a
 * refused import changes nothing.
 */
#include <gtest/gtest.h>

#include "SaveTestSupport.h"
#include "save/Cryption.h"
#include "save/SaveTransfer.h"

namespace quox::save_test {

using SaveTransferTest = SaveFixture;

TEST_F(SaveTransferTest, ExportedRecordsImportBackIntoTheSameStoredTexts) {
    DataManager& manager = Manager();
    manager.Init();
    manager.PlayerData()->Money = 4321;
    manager.PlayerData()->NickName = "玩家";
    manager.SavePlayerData();
    // Must use the key the manager saves with, otherwise Export could not read the records.
    Cryption cipher("50716294037158260349172605831942");

    const SaveTransfer::Exported exported = SaveTransfer::Export(store, cipher);
    EXPECT_TRUE(exported.errors.empty());
    EXPECT_EQ(exported.document["player"]["Money"], 4321);
    EXPECT_EQ(exported.document["public"]["BonusRandomSeed"], 2020);

    MemoryStore copy;
    std::string error;
    ASSERT_TRUE(SaveTransfer::Import(copy, cipher, exported.document, &error)) << error;
    EXPECT_EQ(copy.GetString(DataManager::PlayerKey), store.GetString(DataManager::PlayerKey));
    EXPECT_EQ(copy.GetString(DataManager::PublicKey), store.GetString(DataManager::PublicKey));

    // The game reads what was imported, EndTime included.
    store = copy;
    // The manager holds a pointer to store, so assigning the copy into it changes what this Init
    // loads.
    manager.Init();
    EXPECT_EQ(manager.PlayerData()->Money, 4321);
    EXPECT_EQ(manager.PlayerData()->NickName, "玩家");
}

TEST_F(SaveTransferTest, ImportWritesOnlyWhatIsGivenAndRefusesWhatDoesNotFit) {
    Cryption cipher("50716294037158260349172605831942");
    std::string error;
    ASSERT_TRUE(
        SaveTransfer::Import(store, cipher, Json::parse(R"({"player": {"Money": 5}})"), &error));
    EXPECT_TRUE(store.HasKey(DataManager::PlayerKey));
    EXPECT_FALSE(store.HasKey(DataManager::PublicKey));
    // Written as the game writes it: every member, in order, defaults filled in.
    const Json player =
        Json::parse(*cipher.ConductDecrypt(*store.GetString(DataManager::PlayerKey)));
    // Holds only because the parsed object keeps the order of the text; an object sorted by key
    // would begin with AdCoin.
    EXPECT_EQ(player.begin().key(), "IsNewPlayer");
    EXPECT_EQ(player["Money"], 5);

    const std::optional<std::string> before = store.GetString(DataManager::PlayerKey);
    // The player part is valid here and only the public part is wrong. Money must still stay at 5,
    // so both parts have to be checked before either is written.
    EXPECT_FALSE(SaveTransfer::Import(
        store, cipher, Json::parse(R"({"player": {"Money": 7}, "public": {"TimerMap": 3}})"),
        &error));
    EXPECT_TRUE(error.starts_with("public: ")) << error;
    EXPECT_EQ(store.GetString(DataManager::PlayerKey), before);  // nothing written
    EXPECT_FALSE(SaveTransfer::Import(store, cipher, Json::parse("[1]"), &error));

    // One unreadable record must not hide the other: Export leaves it out of the document and
    // reports it under its store key, whereas Import errors start with the name of the document
    // part.
    store.SetString(DataManager::PublicKey, "garbage");
    const SaveTransfer::Exported exported = SaveTransfer::Export(store, cipher);
    EXPECT_TRUE(exported.document.contains("player"));
    EXPECT_FALSE(exported.document.contains("public"));
    ASSERT_EQ(exported.errors.size(), 1u);
    EXPECT_TRUE(exported.errors[0].starts_with("Public_Quox: ")) << exported.errors[0];
}

}  // namespace quox::save_test
