#pragma once
// AES in ECB mode with PKCS#7 padding, ciphertext as standard Base64 text. The key's UTF-8
// bytes are the AES key: 16 characters give AES-128, 32 give AES-256.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Crypto.h"
#include "save/ICryption.h"

namespace quox {

class Cryption final : public ICryption {
public:
    // A cipher with that key; a key that is not 16, 24 or 32 bytes is logged here and makes
    // every operation give none.
    explicit Cryption(std::string key);

    // UTF-8 bytes of input → AES → Base64 (padded, no line breaks).
    std::optional<std::string> ConductEncryption(std::string_view input) override;
    // Base64 → AES → the UTF-8 text; none for bad Base64, a wrong key or bad padding.
    std::optional<std::string> ConductDecrypt(std::string_view input) override;

    // True when the key has a usable length.
    bool IsValid() const { return _valid; }

private:
    crypto::AesEcbKey _key;  // its contexts and scratch reused by every call
    bool _valid = false;
};

}  // namespace quox
