#include "server/ServerCrypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdint>

namespace quox::server {

namespace {

std::string Hex(const unsigned char* bytes, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0f];
    }
    return text;
}

}  // namespace

std::optional<std::string> ServerCrypto::NewToken() {
    std::array<unsigned char, 32> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        return std::nullopt;
    }
    return Hex(bytes.data(), bytes.size());
}

std::optional<std::string> ServerCrypto::NewSignKey() {
    static constexpr char kAlphabet[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    constexpr unsigned kCount = sizeof(kAlphabet) - 1;  // 62
    constexpr unsigned kLimit = 256 - 256 % kCount;     // rejection keeps the draw uniform
    std::string key;
    while (key.size() < 16) {
        std::array<unsigned char, 32> bytes{};
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
            return std::nullopt;
        }
        for (unsigned char byte : bytes) {
            if (byte < kLimit && key.size() < 16) {
                key += kAlphabet[byte % kCount];
            }
        }
    }
    return key;
}

std::string ServerCrypto::Sha256Hex(std::string_view text) {
    // The algorithm is fetched once and each thread keeps its context: every request hashes
    // its token, and fetching costs more than hashing.
    static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    struct Context {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        ~Context() { EVP_MD_CTX_free(ctx); }
    };
    thread_local Context context;
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (!sha256 || !context.ctx || EVP_DigestInit_ex(context.ctx, sha256, nullptr) != 1 ||
        EVP_DigestUpdate(context.ctx, text.data(), text.size()) != 1 ||
        EVP_DigestFinal_ex(context.ctx, digest.data(), &size) != 1) {
        EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr);
    }
    return Hex(digest.data(), size);
}

}  // namespace quox::server
