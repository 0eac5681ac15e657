/*
 * Encrypts and decrypts whole messages with AES in ECB mode, hashes with MD5 and converts to and
 * from Base64. The free AES functions set up a context for each message, while AesEcbKey keeps one
 * for each direction and a scratch buffer, which spares repeated messages the key set-up. Those
 * contexts and the buffer change with use, so one AesEcbKey must not serve two threads at once.
 * Base64 encoding gives the vector code as many bytes as it can take and the scalar code the tail.
 * Failure shows in the return value: none, false or, for the hash, an empty string.
 */
#include "platform/Crypto.h"

#include <openssl/evp.h>

#include <array>
#include <climits>
#include <cstdint>
#include <memory>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUOX_BASE64_AVX2 1
#endif

namespace quox::crypto {

namespace {

// Lets unique_ptr free the OpenSSL object on every way out, early returns included.
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// A fetched cipher is owned by its caller and must be released, unlike the built-in ones from
// calls such as EVP_aes_128_ecb.
struct CipherFree {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};

// The AES-ECB cipher for a key length, fetched once per process; nullptr for a bad length.
const EVP_CIPHER* AesEcbFor(size_t keyLength) {
    using Fetched = std::unique_ptr<EVP_CIPHER, CipherFree>;
    // Static locals are initialised once even with several threads. A failed fetch stays null,
    // which KeyedContext treats like a bad key length.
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

// A cipher context keyed for one direction; none for a bad key length or an OpenSSL failure.
CipherCtx KeyedContext(std::string_view key, bool encrypt) {
    const EVP_CIPHER* cipher = AesEcbFor(key.size());
    if (cipher == nullptr) {
        return nullptr;
    }
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), cipher, nullptr, Bytes(key), nullptr, encrypt ? 1 : 0) != 1) {
        return nullptr;
    }
    return ctx;
}

// Runs one whole-message AES-ECB/PKCS#7 operation of a keyed context into out (grown as
// needed, never shrunk); the length written, or none on any failure.
std::optional<size_t> RunAes(EVP_CIPHER_CTX* ctx, std::string_view input, std::string& out) {
    // OpenSSL takes the length as an int; the margin of 32 keeps the input plus its padding within
    // that range.
    if (input.size() > static_cast<size_t>(INT_MAX - 32)) {
        return std::nullopt;
    }
    // Back to the start of a message, the key schedule kept.
    if (EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, nullptr, -1) != 1) {
        return std::nullopt;
    }
    // Padding adds 1 to 16 bytes: 20 bytes become 32, and 32 become 48. The input size plus 16 is
    // therefore enough room.
    if (out.size() < input.size() + 16) {
        out.resize(input.size() + 16);
    }
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    if (EVP_CipherUpdate(ctx, outBytes, &written, Bytes(input), static_cast<int>(input.size())) !=
        1) {
        return std::nullopt;
    }
    int last = 0;
    // Writes what the update held back: the padded last block when encrypting, or the last block
    // without its padding when decrypting.
    if (EVP_CipherFinal_ex(ctx, outBytes + written, &last) != 1) {
        return std::nullopt;  // bad padding, or a length that is not whole blocks
    }
    // The buffer may be longer than this; the bytes past the returned length are not part of the
    // message.
    return static_cast<size_t>(written + last);
}

std::optional<std::string> RunAes(std::string_view key, std::string_view input, bool encrypt) {
    CipherCtx ctx = KeyedContext(key, encrypt);
    if (!ctx) {
        return std::nullopt;
    }
    std::string out;
    const std::optional<size_t> length = RunAes(ctx.get(), input, out);
    if (!length) {
        return std::nullopt;
    }
    // Cuts off the spare room: 20 bytes of plain text had a buffer of 36 and leave 32.
    out.resize(*length);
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
    // 'A' becomes 0, 'a' 26, '0' 52 and '/' 63. '=' keeps its -1, so the decoder rejects it
    // wherever a character is expected.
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
    // Padded cipher text has at least one whole block, so other lengths are refused before a
    // context is made.
    if (cipher.empty() || cipher.size() % 16 != 0) {
        return std::nullopt;
    }
    return RunAes(key, cipher, false);
}

// Each byte gives two lower-case digits, high half first: 0x3F becomes "3f". Empty data has a
// digest too, so an empty result means that hashing failed.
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

// The caller provides four characters of room for each started group of three bytes; no
// terminating NUL is written.
void Base64EncodeScalar(const unsigned char* in, size_t size, char* o) {
    size_t i = 0;
    for (; i + 3 <= size; i += 3, o += 4) {
        // "Man" is 0x4D616E, which splits into 19, 22, 5 and 46 and gives "TWFu".
        const uint32_t triple = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
        o[0] = Base64Alphabet[(triple >> 18) & 0x3F];
        o[1] = Base64Alphabet[(triple >> 12) & 0x3F];
        o[2] = Base64Alphabet[(triple >> 6) & 0x3F];
        o[3] = Base64Alphabet[triple & 0x3F];
    }
    const size_t rest = size - i;
    if (rest > 0) {
        // Missing bytes count as zero bits: "M" alone splits into 19 and 16 and gives "TQ==",
        // while "Ma" gives "TWE=".
        uint32_t triple = uint32_t{in[i]} << 16;
        if (rest == 2) {
            triple |= uint32_t{in[i + 1]} << 8;
        }
        o[0] = Base64Alphabet[(triple >> 18) & 0x3F];
        o[1] = Base64Alphabet[(triple >> 12) & 0x3F];
        o[2] = rest == 2 ? Base64Alphabet[(triple >> 6) & 0x3F] : '=';
        o[3] = '=';
    }
}

#ifdef QUOX_BASE64_AVX2
namespace {

// 24 bytes a step, 12 in each 128-bit lane: each group of three bytes is spread over a 32-bit
// word, its four 6-bit values moved into the word's four bytes, and those mapped to the
// alphabet by adding an offset chosen by the value's range.
__attribute__((target("avx2"))) size_t Base64EncodeAvx2(const unsigned char* in, size_t size,
                                                         char* out) {
    // Bytes a, b, c become b, a, c, b from the lowest byte up, so each 16-bit half holds two
    // neighbouring 6-bit fields whole.
    const __m256i spread = _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10,  //
                                            1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    const __m256i maskHigh = _mm256_set1_epi32(0x0FC0FC00);
    // Multiplying and keeping the upper 16 bits is a right shift per half: by 10 for 0x0040 and by
    // 6 for 0x0400. That puts the first and third fields in bytes 0 and 2.
    const __m256i mulHigh = _mm256_set1_epi32(0x04000040);
    const __m256i maskLow = _mm256_set1_epi32(0x003F03F0);
    // Here the lower 16 bits are kept, so 0x0010 shifts left by 4 and 0x0100 by 8, which puts the
    // second and fourth fields in bytes 1 and 3.
    const __m256i mulLow = _mm256_set1_epi32(0x01000010);
    const __m256i offsets =
        _mm256_setr_epi8(71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 65, 0, 0,  //
                         71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 65, 0, 0);
    // Grows in whole steps: for 52 bytes the loop runs at 0 and 24 and returns 48, leaving 4 to
    // the caller.
    size_t done = 0;
    // A step reads 28 bytes (the upper lane's load starts at byte 12).
    for (; done + 28 <= size; done += 24, out += 32) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done + 12));
        // The byte shuffle cannot cross lanes, so each lane gets its own 12 bytes; the last 4 it
        // loaded are ignored.
        __m256i v = _mm256_set_m128i(hi, lo);
        v = _mm256_shuffle_epi8(v, spread);
        const __m256i high = _mm256_mulhi_epu16(_mm256_and_si256(v, maskHigh), mulHigh);
        const __m256i low = _mm256_mullo_epi16(_mm256_and_si256(v, maskLow), mulLow);
        const __m256i values = _mm256_or_si256(high, low);
        // 0 for 26..51, 1..12 for 52..63, 13 for 0..25: the row of the offset table.
        __m256i row = _mm256_subs_epu8(values, _mm256_set1_epi8(51));
        // The subtraction stops at 0, so 0..25 and 26..51 both land in row 0; this comparison
        // picks out the former for row 13.
        const __m256i upper = _mm256_cmpgt_epi8(_mm256_set1_epi8(26), values);
        row = _mm256_or_si256(row, _mm256_and_si256(upper, _mm256_set1_epi8(13)));
        // Value 30 uses row 0 and becomes 30 + 71 = 101, 'e'; value 62 uses row 11 and becomes 62
        // - 19 = 43, '+'.
        const __m256i text = _mm256_add_epi8(_mm256_shuffle_epi8(offsets, row), values);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), text);
    }
    return done;
}

}  // namespace
#endif

bool Base64VectorAvailable() {
#ifdef QUOX_BASE64_AVX2
    // The AVX2 function is compiled for that instruction set whatever the build's own target is,
    // so it may run only where the processor reports support.
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

void Base64EncodeVector(const unsigned char* in, size_t size, char* out) {
    size_t done = 0;
#ifdef QUOX_BASE64_AVX2
    if (Base64VectorAvailable()) {
        done = Base64EncodeAvx2(in, size, out);
    }
#endif
    // The vector part is a multiple of 3 bytes, so it ends without padding and the tail starts on
    // a group: 48 bytes done means 64 characters written. With nothing done, the scalar code
    // encodes everything.
    Base64EncodeScalar(in + done, size - done, out + done / 3 * 4);
}

void Base64EncodeInto(std::string_view data, std::string& out) {
    // Rounds up to whole groups: 3 bytes give 4 characters, 4 give 8 and none give 0.
    const size_t length = (data.size() + 2) / 3 * 4;
    if (out.size() != length) {
        out.resize(length);
    }
    Base64EncodeVector(Bytes(data), data.size(), out.data());
}

std::string Base64Encode(std::string_view data) {
    std::string out;
    Base64EncodeInto(data, out);
    return out;
}

namespace {

// Base64Decode into out (grown as needed, never shrunk); the length decoded, or none.
std::optional<size_t> Base64DecodeInto(std::string_view text, std::string& out) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    if (text.empty()) {
        return 0;
    }
    // The text has at least four characters here, so the last but one exists. "TQ==" has padding 2
    // and a length of 3 - 2 = 1.
    const size_t padding = text.back() != '=' ? 0 : text[text.size() - 2] == '=' ? 2 : 1;
    const unsigned char* in = Bytes(text);
    const size_t length = text.size() / 4 * 3 - padding;
    if (out.size() < length) {
        out.resize(length);
    }
    char* o = out.data();
    // Every group of four but the last: four alphabet characters, three bytes.
    const size_t fullGroups = text.size() / 4 - 1;
    for (size_t g = 0; g < fullGroups; ++g, in += 4, o += 3) {
        const int a = Base64Table[in[0]];
        const int b = Base64Table[in[1]];
        const int c = Base64Table[in[2]];
        const int d = Base64Table[in[3]];
        // A -1 has its sign bit set and OR keeps it, so one test covers all four characters.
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
    // Places under the padding stay 0. "A===" counts as padding 2, so its second character is
    // looked up here and refused.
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
        // "TQ==" and "TR==" would both decode to "M"; the second has a stray bit under the padding
        // and is refused, so each byte string has one accepted text.
        return std::nullopt;
    }
    o[0] = static_cast<char>(quad >> 16);
    if (padding < 2) {
        o[1] = static_cast<char>(quad >> 8);
    }
    if (padding < 1) {
        o[2] = static_cast<char>(quad);
    }
    return length;
}

}  // namespace

std::optional<std::string> Base64Decode(std::string_view text) {
    std::string out;
    const std::optional<size_t> length = Base64DecodeInto(text, out);
    if (!length) {
        return std::nullopt;
    }
    out.resize(*length);
    return out;
}

// A context is keyed for one direction, hence the pair. The scratch string keeps its memory
// between calls.
struct AesEcbKey::Impl {
    CipherCtx encrypt;
    CipherCtx decrypt;
    std::string scratch;  // the cipher text between AES and Base64
};

// A key of the wrong length does not throw; it leaves both contexts empty, and Valid reports that.
AesEcbKey::AesEcbKey(std::string_view key) : _impl(std::make_unique<Impl>()) {
    _impl->encrypt = KeyedContext(key, true);
    _impl->decrypt = KeyedContext(key, false);
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
AesEcbKey::~AesEcbKey() = default;
AesEcbKey::AesEcbKey(AesEcbKey&&) noexcept = default;
AesEcbKey& AesEcbKey::operator=(AesEcbKey&&) noexcept = default;

bool AesEcbKey::Valid() const {
    // A moved-from object has no _impl, so that is tested before its contexts.
    return _impl && _impl->encrypt && _impl->decrypt;
}

bool AesEcbKey::EncryptBase64(std::string_view plain, std::string& out) {
    if (!Valid()) {
        return false;
    }
    const std::optional<size_t> length = RunAes(_impl->encrypt.get(), plain, _impl->scratch);
    if (!length) {
        return false;
    }
    // After a longer message the scratch string still has its old size, so only the first length
    // bytes are encoded.
    Base64EncodeInto(std::string_view(_impl->scratch.data(), *length), out);
    return true;
}

// The plain text is written straight into out, so out may already be changed when the padding
// turns out bad and false is returned.
bool AesEcbKey::DecryptBase64(std::string_view text, std::string& out) {
    if (!Valid()) {
        return false;
    }
    const std::optional<size_t> cipherLength = Base64DecodeInto(text, _impl->scratch);
    if (!cipherLength || *cipherLength == 0 || *cipherLength % 16 != 0) {
        return false;
    }
    const std::optional<size_t> length =
        RunAes(_impl->decrypt.get(), std::string_view(_impl->scratch.data(), *cipherLength), out);
    if (!length) {
        return false;
    }
    // RunAes leaves out at its working size, or longer if it came in longer, so it is cut to the
    // message.
    out.resize(*length);
    return true;
}

}  // namespace quox::crypto
