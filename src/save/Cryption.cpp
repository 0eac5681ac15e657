#include "save/Cryption.h"

#include "platform/Crypto.h"
#include "platform/Log.h"

namespace quox {

Cryption::Cryption(std::string key) : _key(std::move(key)) {
    _valid = _key.size() == 16 || _key.size() == 24 || _key.size() == 32;
    if (!_valid)
        Log::Error("cipher key must be 16, 24 or 32 bytes, got " + std::to_string(_key.size()));
}

std::optional<std::string> Cryption::ConductEncryption(std::string_view input) {
    if (!_valid)
        return std::nullopt;
    std::optional<std::string> cipher = crypto::AesEcbEncrypt(_key, input);
    if (!cipher)
        return std::nullopt;
    return crypto::Base64Encode(*cipher);
}

std::optional<std::string> Cryption::ConductDecrypt(std::string_view input) {
    if (!_valid)
        return std::nullopt;
    std::optional<std::string> cipher = crypto::Base64Decode(input);
    if (!cipher)
        return std::nullopt;
    return crypto::AesEcbDecrypt(_key, *cipher);
}

}  // namespace quox
