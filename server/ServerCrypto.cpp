/*
 * Draws random secrets, hashes text and keeps the server's hashing key on disk. Digests and tokens
 * leave as lower-case hex through one helper. The hashing key comes from the caller, else from a
 * file, else it is drawn as a token and written to that file, so that later starts find the same
 * one. It is not held here between calls: the keyed hashes take it as an argument.
 */
#include "server/ServerCrypto.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <array>
#include <cstdint>

#include "platform/Database.h"

namespace quox::server {

namespace {

// The high half of each byte comes first and leading zeros are kept, so 0x0a gives "0a".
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
    // 256 % 62 is 8, so the limit is 248, four full runs of the alphabet. Bytes from 248 up would
    // give the first 8 characters five chances instead of four. Byte 200 gives 200 % 62 = 14, the
    // letter E.
    constexpr unsigned kLimit = 256 - 256 % kCount;     // rejection keeps the draw uniform
    std::string key;
    // Rejected bytes can leave one draw of 32 short of 16 characters, so the loop draws again
    // until the key is full.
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
    // The destructor frees the context when its thread ends; EVP_DigestInit_ex starts it afresh
    // for each text.
    thread_local Context context;
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (!sha256 || !context.ctx || EVP_DigestInit_ex(context.ctx, sha256, nullptr) != 1 ||
        EVP_DigestUpdate(context.ctx, text.data(), text.size()) != 1 ||
        EVP_DigestFinal_ex(context.ctx, digest.data(), &size) != 1) {
        // After a failed fetch, context or step, the one-shot call hashes the full text again from
        // the start.
        EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr);
    }
    return Hex(digest.data(), size);
}

// The key's characters are used as they stand: a hex key is not decoded, so changing its case
// changes the hashes.
std::string ServerCrypto::KeyedHex(std::string_view key, std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data(), &size);
    return Hex(digest.data(), size);
}

// The "player:" prefix keeps a tag from being the start of KeyedHex of the bare id under the same
// key.
std::string ServerCrypto::PlayerTag(std::string_view key, std::string_view playerId) {
    return playerId.empty() ? std::string()
                            : KeyedHex(key, "player:" + std::string(playerId)).substr(0, 16);
}

std::optional<std::string> ServerCrypto::HashingKey(const std::string& key,
                                                    const std::string& path, std::string* error) {
    constexpr size_t kMinimum = 16;
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        *error = why;
        return std::nullopt;
    };
    // A given key wins and the file is not touched. It is taken unchanged, whereas trailing line
    // ends are stripped from a kept one.
    if (!key.empty()) {
        return key.size() >= kMinimum ? std::optional<std::string>(key)
                                      : fail("the hashing key must be at least 16 bytes");
    }
    std::ifstream in(path);
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        std::string kept = text.str();
        while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r')) {
            kept.pop_back();
        }
        if (kept.size() < kMinimum) {
            return fail(path + ": the hashing key must be at least 16 bytes");
        }
        if (!OwnerOnly(path, error)) {
            return std::nullopt;
        }
        return kept;
    }
    std::optional<std::string> made = NewToken();
    if (!made) {
        return fail("no random source for the hashing key");
    }
    // O_EXCL refuses a path that exists, so a key file that could not be opened above, or that
    // another process has just made, ends in an error instead of being overwritten.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        return fail(path + ": " + std::strerror(errno));
    }
    const std::string line = *made + "\n";
    const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    // The key is flushed before it is returned: values hashed under a key lost in a crash could
    // not be matched again.
    const bool synced = fsync(fd) == 0;
    close(fd);
    if (!written || !synced) {
        // A partial file left behind would be taken for the key at the next start, or refused as
        // too short.
        unlink(path.c_str());
        return fail(path + ": the hashing key could not be written");
    }
    return made;
}

bool ServerCrypto::OwnerOnly(const std::string& path, std::string* error) {
    return db::OwnerOnlyFiles(path, error);
}

}  // namespace quox::server
