#pragma once
// Where the verification service keeps what it must know of a verified player: never the
// name or the card number in the clear, only their masked forms, the card number's MD5, the
// birth date (the age changes, so it is worked out on each answer), the status and the
// player identifier issued to the player. A store shared by several server machines
// implements the same contract.

#include <memory>
#include <optional>
#include <string>

namespace quox::server {

// One verified player.
struct IdentityRecord {
    std::string playerId;
    std::string maskedName;   // first character, then one '*' per further character
    std::string maskedCard;   // first 6 and last 4 characters, '*' between
    std::string md5Card;      // lower-case hex MD5 of the card number
    std::string birthDate;    // "yyyy-MM-dd"
    int status = 0;           // 1 = verified
    std::string pi;           // the player identifier the service issued
    std::string verifiedAt;   // "yyyy-MM-dd HH:mm:ss"
    std::string lastLoginAt;  // "" until the first log-in report
};

class IdentityStore {
public:
    virtual ~IdentityStore() = default;

    // Sets record to the player's record, or none when there is none; false (logged) when
    // the store failed.
    virtual bool Find(const std::string& playerId, std::optional<IdentityRecord>* record) = 0;
    // Adds record unless its player already has one (the first verification stays); false
    // (logged) when the store failed.
    virtual bool Add(const IdentityRecord& record) = 0;
    // Notes a log-in at time of the player holding pi; found tells whether such a record
    // exists. False (logged) when the store failed.
    virtual bool RecordLogin(const std::string& playerId, const std::string& pi,
                             const std::string& time, bool* found) = 0;

    // The store in the SQLite file at path (created when missing; the table "identities",
    // on a connection of its own, so it can share the game server's file); none, with error
    // set, when it cannot be opened.
    static std::unique_ptr<IdentityStore> OpenSqlite(const std::string& path, std::string* error);
};

}  // namespace quox::server
