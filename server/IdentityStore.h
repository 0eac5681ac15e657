#pragma once
// Where the verification service keeps what it must know of a verified player: never the
// name or the card number in the clear, only their masked forms, the card number's keyed
// fingerprint, the birth date (the age changes, so it is worked out on each answer), the
// status and the player identifier issued to the player. The card's mask hides the birth
// date, so that no row gives the number back. A store shared by several server machines
// implements the same contract.

#include <memory>
#include <optional>
#include <string>

namespace quox::server {

// One verified player.
struct IdentityRecord {
    std::string playerId;
    std::string maskedName;   // first character, then one '*' per further character
    std::string maskedCard;   // IdCard::Mask of the number
    std::string cardHash;     // IdCard::Fingerprint of the number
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

    // The store in the SQLite file at path (created when missing, made owner-only; the table
    // "identities", on a connection of its own, so it can share the game server's file);
    // none, with error set, when it cannot be opened. Rows of the earlier layout (the card's
    // MD5 and a mask that, with the birth date, held the whole number) are rewritten once:
    // fingerprint under hashKey, the shorter mask, the old bytes wiped from the file.
    static std::unique_ptr<IdentityStore> OpenSqlite(const std::string& path,
                                                     const std::string& hashKey,
                                                     std::string* error);
    // The store in the PostgreSQL database of url (a libpq connection URI; the table
    // "identities", made when missing); none, with error set, when it cannot be opened.
    static std::unique_ptr<IdentityStore> OpenPostgres(const std::string& url, std::string* error);
    // OpenPostgres for a postgresql:// (or postgres://) location, else OpenSqlite.
    static std::unique_ptr<IdentityStore> Open(const std::string& location,
                                               const std::string& hashKey, std::string* error);
};

}  // namespace quox::server
