#pragma once
// The server's secrets: session tokens and keys from the OS cryptographic source, and the
// one-way form under which a token is stored.

#include <optional>
#include <string>
#include <string_view>

namespace quox::server {

class ServerCrypto {
public:
    // A session token: 32 random bytes as 64 lower-case hex digits; none when the random
    // source fails.
    static std::optional<std::string> NewToken();
    // A session key: 16 characters drawn uniformly from [0-9A-Za-z] (an AES-128 key text);
    // none when the random source fails.
    static std::optional<std::string> NewSignKey();
    // SHA-256 of text as 64 lower-case hex digits: what the store keeps of a token.
    static std::string Sha256Hex(std::string_view text);
    // HMAC-SHA256 of text under key, as 64 lower-case hex digits: what the server keeps or
    // logs of a value that must not be read back (an identity-card number, a player id).
    static std::string KeyedHex(std::string_view key, std::string_view text);
    // What a log line shows of a player id: 16 hex digits of its keyed hash ("" for ""), the
    // same for every line of the player, and no use to connect as the player.
    static std::string PlayerTag(std::string_view key, std::string_view playerId);

    // The server's hashing key: key when it is not empty (at least 16 bytes), else the one
    // kept in the file at path, which is created owner-only with 32 random bytes (as hex)
    // when missing. None, with error set, when it is too short or cannot be read or made.
    static std::optional<std::string> HashingKey(const std::string& key, const std::string& path,
                                                 std::string* error);
    // Makes each of the files that exist of a database at path (path, -wal, -shm, -journal)
    // owner-only; false, with error set, when one cannot be changed.
    static bool OwnerOnly(const std::string& path, std::string* error);
};

}  // namespace quox::server
