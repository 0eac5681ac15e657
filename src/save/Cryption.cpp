/*
 * Wraps one AES key whose length is checked once, at construction, so that later calls either
 * convert the text or give none.
 */
#include "save/Cryption.h"

#include "platform/Crypto.h"
#include "platform/Log.h"

namespace quox {

Cryption::Cryption(std::string key) : _key(key) {
    _valid = _key.Valid();
    // key was copied into _key, not moved, so its size can still be reported.
    if (!_valid)
        Log::Error("cipher key must be 16, 24 or 32 bytes, got " + std::to_string(key.size()));
}

std::optional<std::string> Cryption::ConductEncryption(std::string_view input) {
    std::string out;
    if (!_valid || !_key.EncryptBase64(input, out))
        return std::nullopt;
    return out;
}

std::optional<std::string> Cryption::ConductDecrypt(std::string_view input) {
    std::string out;
    if (!_valid || !_key.DecryptBase64(input, out))
        return std::nullopt;
    return out;
}

}  // namespace quox
