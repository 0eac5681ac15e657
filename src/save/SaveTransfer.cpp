/*
 * Moves the two saved records between a key-value store and one JSON document. Export deciphers
 * and parses what is stored, notes an error for a record it cannot read and goes on with the next.
 * Import takes the opposite path through Normalised and the cipher, and stops at the first
 * failure. Both walk kMembers, which ties each document name to its store key.
 */
#include "save/SaveTransfer.h"

#include <optional>
#include <utility>

#include "platform/KeyValueStore.h"
#include "save/DataManager.h"
#include "save/ICryption.h"
#include "save/PlayerData.h"
#include "save/PublicData.h"

namespace quox {

namespace {

struct Member {
    const char* name;
    const std::string& key;
};

// A further record needs an entry here and its own case in Import, where any name but "player" is
// read as PublicData.
const Member kMembers[] = {{"player", DataManager::PlayerKey}, {"public", DataManager::PublicKey}};

// The record text of a member as the game writes it; none (with error) when it does not fit.
template <class T>
std::optional<std::string> Normalised(const Json& value, std::string& error) {
    // Conversion errors arrive as exceptions; they become a text here so that Import can return
    // false with a reason.
    try {
        T record{};
        from_json(value, record);
        return ToSaveText(record);
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

}  // namespace

SaveTransfer::Exported SaveTransfer::Export(IKeyValueStore& store, ICryption& cipher) {
    Exported out;
    for (const Member& member : kMembers) {
        const std::optional<std::string> stored = store.GetString(member.key);
        if (!stored || stored->empty())
            continue;
        const std::optional<std::string> text = cipher.ConductDecrypt(*stored);
        if (!text) {
            out.errors.push_back(member.key + ": cannot be deciphered with the save key");
            continue;
        }
        // With exceptions turned off, a bad text comes back as a discarded value instead of
        // throwing out of the loop.
        Json record = Json::parse(*text, nullptr, false);
        if (record.is_discarded()) {
            out.errors.push_back(member.key + ": the deciphered text is not JSON");
            continue;
        }
        out.document[member.name] = std::move(record);
    }
    return out;
}

bool SaveTransfer::Import(IKeyValueStore& store, ICryption& cipher, const Json& document,
                          std::string* error) {
    auto fail = [error](std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    };
    // On an array or a number, find would just return end, and the document would pass as one with
    // nothing to import.
    if (!document.is_object())
        return fail("the document must be a JSON object with \"player\" and/or \"public\"");
    // Members are converted and enciphered before the first write, so a bad "public" leaves the
    // stored player record untouched as well.
    std::vector<std::pair<std::string, std::string>> writes;
    for (const Member& member : kMembers) {
        auto found = document.find(member.name);
        if (found == document.end())
            continue;
        std::string why;
        const std::optional<std::string> text = std::string(member.name) == "player"
                                                    ? Normalised<PlayerData>(*found, why)
                                                    : Normalised<PublicData>(*found, why);
        if (!text)
            return fail(std::string(member.name) + ": " + why);
        const std::optional<std::string> cipherText = cipher.ConductEncryption(*text);
        if (!cipherText)
            return fail(std::string(member.name) + ": the save cipher has no usable key");
        writes.emplace_back(member.key, *cipherText);
    }
    for (const auto& [key, value] : writes) {
        if (!store.SetString(key, value))
            return fail(key + ": the store refused the write");
    }
    return true;
}

}  // namespace quox
