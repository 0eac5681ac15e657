#include "platform/Crypto.h"

#include <openssl/evp.h>

#include <array>
#include <climits>
#include <memory>

namespace quox::crypto {

namespace {

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

struct CipherFree {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};

// The AES-ECB cipher for a key length, fetched once per process; nullptr for a bad length.
const EVP_CIPHER* AesEcbFor(size_t keyLength) {
    using Fetched = std::unique_ptr<EVP_CIPHER, CipherFree>;
    static const Fetched aes128(EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr));
    static const Fetched aes192(EVP_CIPHER_fetch(nullptr, "AES-192-ECB", nullptr));
    static const Fetched aes256(EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr));
    switch (keyLength) {
        case 16:
            return aes128.get();
        case 24:
            return aes192.get();
        case 32:
            return aes256.get();
        default:
            return nullptr;
    }
}

const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// Runs one whole-message AES-ECB/PKCS#7 operation; none on any failure.
std::optional<std::string> RunAes(std::string_view key, std::string_view input, bool encrypt) {
    const EVP_CIPHER* cipher = AesEcbFor(key.size());
    if (cipher == nullptr || input.size() > static_cast<size_t>(INT_MAX - 32)) {
        return std::nullopt;
    }
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), cipher, nullptr, Bytes(key), nullptr, encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    std::string out(input.size() + 16, '\0');
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), outBytes, &written, Bytes(input),
                         static_cast<int>(input.size())) != 1) {
        return std::nullopt;
    }
    int last = 0;
    if (EVP_CipherFinal_ex(ctx.get(), outBytes + written, &last) != 1) {
        return std::nullopt;  // bad padding, or a length that is not whole blocks
    }
    out.resize(static_cast<size_t>(written + last));
    return out;
}

constexpr char Base64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of each byte in the alphabet; -1 for a byte outside it.
constexpr std::array<signed char, 256> Base64Values() {
    std::array<signed char, 256> values{};
    for (auto& v : values) {
        v = -1;
    }
    for (int i = 0; i < 64; ++i) {
        values[static_cast<unsigned char>(Base64Alphabet[i])] = static_cast<signed char>(i);
    }
    return values;
}

constexpr std::array<signed char, 256> Base64Table = Base64Values();

}  // namespace

std::optional<std::string> AesEcbEncrypt(std::string_view key, std::string_view plain) {
    return RunAes(key, plain, true);
}

std::optional<std::string> AesEcbDecrypt(std::string_view key, std::string_view cipher) {
    if (cipher.empty() || cipher.size() % 16 != 0) {
        return std::nullopt;
    }
    return RunAes(key, cipher, false);
}

std::string Md5Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        return {};
    }
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out += Hex[digest[i] >> 4];
        out += Hex[digest[i] & 0x0F];
    }
    return out;
}

std::string Base64Encode(std::string_view data) {
    std::string out((data.size() + 2) / 3 * 4, '\0');
    const unsigned char* in = Bytes(data);
    char* o = out.data();
    size_t i = 0;
    for (; i + 3 <= data.size(); i += 3, o += 4) {
        const uint32_t triple = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
        o[0] = Base64Alphabet[(triple >> 18) & 0x3F];
        o[1] = Base64Alphabet[(triple >> 12) & 0x3F];
        o[2] = Base64Alphabet[(triple >> 6) & 0x3F];
        o[3] = Base64Alphabet[triple & 0x3F];
    }
    const size_t rest = data.size() - i;
    if (rest > 0) {
        uint32_t triple = uint32_t{in[i]} << 16;
        if (rest == 2) {
            triple |= uint32_t{in[i + 1]} << 8;
        }
        o[0] = Base64Alphabet[(triple >> 18) & 0x3F];
        o[1] = Base64Alphabet[(triple >> 12) & 0x3F];
        o[2] = rest == 2 ? Base64Alphabet[(triple >> 6) & 0x3F] : '=';
        o[3] = '=';
    }
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    if (text.empty()) {
        return std::string();
    }
    const size_t padding = text.back() != '=' ? 0 : text[text.size() - 2] == '=' ? 2 : 1;
    const unsigned char* in = Bytes(text);
    std::string out(text.size() / 4 * 3 - padding, '\0');
    char* o = out.data();
    // Every group of four but the last: four alphabet characters, three bytes.
    const size_t fullGroups = text.size() / 4 - 1;
    for (size_t g = 0; g < fullGroups; ++g, in += 4, o += 3) {
        const int a = Base64Table[in[0]];
        const int b = Base64Table[in[1]];
        const int c = Base64Table[in[2]];
        const int d = Base64Table[in[3]];
        if ((a | b | c | d) < 0) {
            return std::nullopt;  // outside the alphabet, or '=' before the end
        }
        const uint32_t quad = (static_cast<uint32_t>(a) << 18) | (static_cast<uint32_t>(b) << 12) |
                              (static_cast<uint32_t>(c) << 6) | static_cast<uint32_t>(d);
        o[0] = static_cast<char>(quad >> 16);
        o[1] = static_cast<char>(quad >> 8);
        o[2] = static_cast<char>(quad);
    }
    // The last group, with its padding: "xx==", "xxx=" or "xxxx".
    int values[4] = {0, 0, 0, 0};
    for (size_t k = 0; k < 4 - padding; ++k) {
        values[k] = Base64Table[in[k]];
        if (values[k] < 0) {
            return std::nullopt;
        }
    }
    const uint32_t quad =
        (static_cast<uint32_t>(values[0]) << 18) | (static_cast<uint32_t>(values[1]) << 12) |
        (static_cast<uint32_t>(values[2]) << 6) | static_cast<uint32_t>(values[3]);
    // Only the canonical form: the bits beside the padding must be zero.
    if ((padding == 2 && (quad & 0xFFFF) != 0) || (padding == 1 && (quad & 0xFF) != 0)) {
        return std::nullopt;
    }
    o[0] = static_cast<char>(quad >> 16);
    if (padding < 2) {
        o[1] = static_cast<char>(quad >> 8);
    }
    if (padding < 1) {
        o[2] = static_cast<char>(quad);
    }
    return out;
}

}  // namespace quox::crypto
