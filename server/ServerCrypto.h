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
};

}  // namespace quox::server
