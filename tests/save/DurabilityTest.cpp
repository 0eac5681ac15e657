#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/JsonRecord.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "save/DataManager.h"

namespace quox::save_test {

namespace {

// The saver: loads the record, then saves it in a loop with Money counting up, telling the
// parent through fd which Money it is about to save. Never returns.
[[noreturn]] void SaveForever(const std::string& path, int fd) {
    Log::SetSink(nullptr);
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(path);
    if (!store)
        _exit(3);
    DataManager manager(store.get());
    manager.Init();
    PlayerData& player = *manager.PlayerData();
    // A realistic size: a long money history makes every save a multi-page write.
    player.RedRecordList.assign(1000, RedPocketRecord("2026-03-10", 123.456f, 6));
    for (int64_t money = player.Money + 1;; ++money) {
        player.Money = money;
        if (write(fd, &money, sizeof money) != sizeof money)
            _exit(4);
        manager.SavePlayerData();
    }
}

}  // namespace

TEST(DurabilityTest, ASaverKilledAtRandomMomentsAlwaysLeavesACompleteRecord) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("quox-kill-" + std::to_string(getpid()) + ".db");
    std::filesystem::remove(path);
    std::mt19937 rng(20260310);
    std::uniform_int_distribution<int> pauseMs(5, 60);
    int64_t committed = 0;  // Money of the last record known to be complete in the store
    int midSaveKills = 0;
    LogCapture log;
    Log::SetSink(nullptr);

    for (int round = 0; round < 20; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            SaveForever(path.string(), fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself, status " << status;

        int64_t announced = -1;  // the save in flight when the kill came, if any
        int64_t value = 0;
        ssize_t got = 0;
        while ((got = read(fds[0], &value, sizeof value)) == sizeof value)
            announced = value;
        close(fds[0]);

        std::unique_ptr<SqliteStore> store = SqliteStore::Open(path.string());
        ASSERT_TRUE(store) << "round " << round;
        DataManager reader(store.get());
        const std::optional<std::string> cipher = store->GetString(DataManager::PlayerKey);
        if (!cipher) {
            // Killed before the very first save ever finished.
            EXPECT_EQ(committed, 0);
            continue;
        }
        const std::optional<std::string> text = reader.decrypt(*cipher);
        ASSERT_TRUE(text) << "round " << round << ": an undecipherable save";
        const std::optional<PlayerData> record = FromJsonText<PlayerData>(*text);
        ASSERT_TRUE(record) << "round " << round << ": a broken record";
        if (announced < 0) {
            EXPECT_EQ(record->Money, committed) << "round " << round;
        } else {
            // The save in flight either landed whole or not at all.
            EXPECT_TRUE(record->Money == announced || record->Money == announced - 1)
                << "round " << round << ": Money " << record->Money << ", in flight " << announced;
            if (record->Money == announced - 1)
                ++midSaveKills;
        }
        committed = record->Money;
        // The saver's own loads never met an unreadable record either.
        for (const std::string& key : store->Keys())
            EXPECT_EQ(key.find(".bad."), std::string::npos) << key;
    }
    Log::ResetSink();
    EXPECT_GT(committed, 0) << "the saver never saved";
    RecordProperty("KillsDuringASave", midSaveKills);
    std::filesystem::remove(path);
    std::filesystem::remove(path.string() + "-wal");
    std::filesystem::remove(path.string() + "-shm");
}

}  // namespace quox::save_test
