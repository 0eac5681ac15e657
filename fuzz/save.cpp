// The save decoder: "player" or "public" on the first line, then "plain" for a record's
// JSON text that the harness enciphers with the save cipher (as a save would be stored), or
// anything else for the stored text as it is. The save store loads it (decipher, JSON into
// the record, repair, daily refresh) on the shipped tables, then saves it back.
#include <memory>

#include "FuzzInput.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "save/DataManager.h"
#include "tables/TableManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quox::fuzz::QuietLogs();
    quox::TableManager::Init(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const quox::fuzz::FuzzInput input = quox::fuzz::ReadInput(data, size);
    const quox::ManualClock clock{quox::DateTime::From(2026, 3, 10, 9, 30, 0)};
    const quox::ScopedClock scopedClock{clock};
    quox::Random::Seed(42);
    quox::MemoryStore store;
    auto world = std::make_unique<quox::World>();
    quox::DataManager& manager = world->PersistentRoot().Add<quox::DataManager>(&store);
    const std::string& key =
        input.Word(0) == "public" ? quox::DataManager::PublicKey : quox::DataManager::PlayerKey;
    if (input.Word(1) == "plain")
        store.SetString(key, manager.encrypt(input.rest).value_or(""));
    else
        store.SetString(key, input.rest);
    manager.Init();
    world->Step(1.0f);
    manager.SavePlayerData();
    manager.SavePublicData();
    world.reset();
    quox::Random::Unseed();
    return 0;
}
