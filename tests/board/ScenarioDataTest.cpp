// The saved players of the board scenarios (tests/board/data) are enciphered records; each
// must still decipher, with the game's save key, to the readable record beside it.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "save/DataManager.h"

namespace quox::board_test {

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ScenarioDataTest, SavedPlayersDecipherToTheirReadableRecords) {
    Log::SetSink(nullptr);
    MemoryStore store;
    World world;
    DataManager& manager = world.PersistentRoot().Add<DataManager>(&store);
    for (const char* name : {"board_player", "board_player_top"}) {
        SCOPED_TRACE(name);
        const std::string base = std::string(QUOX_SOURCE_DIR) + "/tests/board/data/" + name;
        const std::string cipher = ReadFile(base + ".txt");
        const std::string readable = ReadFile(base + ".json");
        ASSERT_FALSE(cipher.empty());
        ASSERT_FALSE(readable.empty());
        std::optional<std::string> text = manager.decrypt(cipher);
        ASSERT_TRUE(text);
        EXPECT_EQ(nlohmann::json::parse(*text), nlohmann::json::parse(readable));
    }
    Log::ResetSink();
}

}  // namespace

}  // namespace quox::board_test
