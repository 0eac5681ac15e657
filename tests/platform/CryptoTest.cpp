/*
 * Checks AES in ECB mode, MD5 and Base64 against published vectors and the openssl command, with
 * round trips for AES and Base64. The AES calls and the Base64 decoder return an optional, and a
 * bad key, length, padding or character has to come back as none. The last tests set two ways of
 * doing one job side by side: the vector Base64 encoder and the scalar one, then a kept AES key
 * and the one-shot calls. The comparisons with openssl start it through the shell and hand it
 * input in files under /tmp.
 */
#include "platform/Crypto.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace quox {
namespace {

using crypto::AesEcbDecrypt;
using crypto::AesEcbEncrypt;
using crypto::Base64Decode;
using crypto::Base64Encode;
using crypto::Md5Hex;

// Reads two digits at a time as one base-16 number, so "69" becomes the byte 0x69. A single digit
// left at the end is dropped by the i + 1 test, and a pair that does not start like a number makes
// std::stoi throw.
std::string FromHex(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    }
    return out;
}

std::string ToHex(std::string_view bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    // The loop variable is unsigned because a negative char would index before the table. For 0xc4
    // the high half is 12, giving 'c', and the low half is 4, giving '4'.
    for (unsigned char c : bytes) {
        out += Digits[c >> 4];
        out += Digits[c & 0x0F];
    }
    return out;
}

// One known answer, with key and data in hex. The key length picks the AES variant: 32, 48 or 64
// digits for 128, 192 or 256 bits. The cipher text covers the plain blocks only, without a padding
// block.
struct AesVector {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
};

// FIPS-197 appendix C and NIST SP 800-38A F.1.1 / F.1.5 (ECB, no padding).
constexpr AesVector AesVectors[] = {
    {"FIPS-197 C.1 AES-128", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"FIPS-197 C.2 AES-192", "000102030405060708090a0b0c0d0e0f1011121314151617",
     "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"FIPS-197 C.3 AES-256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    {"SP 800-38A F.1.1 ECB-AES128", "2b7e151628aed2a6abf7158809cf4f3c",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
     "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"},
    {"SP 800-38A F.1.5 ECB-AES256",
     "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
     "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"},
};

TEST(CryptoTest, AesMatchesPublishedVectors) {
    for (const AesVector& v : AesVectors) {
        SCOPED_TRACE(v.name);
        const std::string key = FromHex(v.key);
        const std::string plain = FromHex(v.plain);
        const auto cipher = AesEcbEncrypt(key, plain);
        ASSERT_TRUE(cipher);
        // Whole blocks of input get one more block of padding (sixteen 0x10 bytes).
        ASSERT_EQ(cipher->size(), plain.size() + 16);
        // ECB enciphers each block by itself, so the added padding block leaves the earlier ones
        // unchanged and they can be compared with vectors made without padding.
        EXPECT_EQ(ToHex(cipher->substr(0, plain.size())), v.cipher);
        const std::string padBlock = cipher->substr(plain.size());
        // Under one key equal blocks give equal output, so enciphering sixteen 0x10 bytes as a
        // message must reproduce the padding block. That message gets a padding block of its own,
        // hence the cut to 16 bytes.
        EXPECT_EQ(AesEcbEncrypt(key, std::string(16, '\x10'))->substr(0, 16), padBlock);
        EXPECT_EQ(AesEcbDecrypt(key, *cipher), plain);
    }
}

TEST(CryptoTest, PaddingGrowsToTheNextWholeBlock) {
    const std::string key = "0123456789abcdef";
    // Lengths 0 to 48 pass each block boundary up to three blocks, from both sides up to 32.
    for (size_t n = 0; n <= 48; ++n) {
        SCOPED_TRACE(n);
        const std::string plain(n, static_cast<char>('a' + n % 26));
        const auto cipher = AesEcbEncrypt(key, plain);
        ASSERT_TRUE(cipher);
        // At least one byte of padding is added: 0 and 15 bytes give 16, while 16 bytes give 32.
        EXPECT_EQ(cipher->size(), (n / 16 + 1) * 16);
        EXPECT_EQ(AesEcbDecrypt(key, *cipher), plain);
    }
}

TEST(CryptoTest, BadKeysAndCiphertextsGiveNone) {
    const std::string key(32, 'k');
    // The text is exactly 16 bytes, so the cipher text is 32. The cuts and the extra byte below
    // therefore make lengths of 15, 33 and 31, none of them whole blocks.
    const std::string cipher = *AesEcbEncrypt(key, "{\"Money\":123456}");

    // These lie beside the accepted lengths 16 and 32, or far from them. 24 is absent because it
    // is a valid AES-192 key length.
    for (size_t length : {0u, 1u, 15u, 17u, 31u, 33u, 64u}) {
        EXPECT_EQ(AesEcbEncrypt(std::string(length, 'k'), "text"), std::nullopt) << length;
        EXPECT_EQ(AesEcbDecrypt(std::string(length, 'k'), cipher), std::nullopt) << length;
    }
    EXPECT_EQ(AesEcbDecrypt(key, ""), std::nullopt);
    EXPECT_EQ(AesEcbDecrypt(key, cipher.substr(0, 15)), std::nullopt);
    EXPECT_EQ(AesEcbDecrypt(key, cipher + "x"), std::nullopt);
    EXPECT_EQ(AesEcbDecrypt(key, cipher.substr(0, cipher.size() - 1)), std::nullopt);

    // Another key of the right length deciphers to garbage whose padding does not check out.
    EXPECT_EQ(AesEcbDecrypt(std::string(32, 'K'), cipher), std::nullopt);
    // A wrong key leaves acceptable padding about once in 256 tries, so this result depends on the
    // fixed key and text. Another choice of either could happen to decipher.
    EXPECT_EQ(AesEcbDecrypt(std::string(16, 'k'), cipher), std::nullopt);

    // Last blocks whose padding is 0, above 16, or not all the same byte.
    for (const std::string& tail :
         {std::string(1, '\x00'), std::string("\x11"), std::string("\x7f"), std::string("\x03\x02"),
          std::string("\x01\x02\x03\x03")}) {
        const std::string block = std::string(16 - tail.size(), 'p') + tail;
        // The crafted block is full, so encryption puts a proper padding block behind it. Keeping
        // only the first 16 bytes makes the crafted tail the end of the message, where decryption
        // reads it as padding. With the tail 03 02 the last byte asks for two bytes of 02, but the
        // one before it is 03.
        const std::string raw = *AesEcbEncrypt(key, block);
        EXPECT_EQ(AesEcbDecrypt(key, raw.substr(0, 16)), std::nullopt) << ToHex(tail);
    }
    // The same block with valid padding does decipher, so it is the padding that is refused.
    const std::string good = *AesEcbEncrypt(key, std::string(14, 'p') + "\x02\x02");
    EXPECT_EQ(AesEcbDecrypt(key, good.substr(0, 16)), std::string(14, 'p'));
}

TEST(CryptoTest, Md5MatchesRfc1321) {
    struct Case {
        const char* input;
        const char* digest;
    };
    // The last two inputs are 62 and 80 bytes long. MD5 works in 64-byte blocks and ends with an
    // 8-byte length, so 62 bytes leave no room for it and the padding spills into a second block,
    // while 80 bytes fill more than one block with data.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Md5Hex(c.input), c.digest) << '"' << c.input << '"';
    }
}

TEST(CryptoTest, Base64MatchesRfc4648) {
    // Lengths one to six meet each remainder of three twice: one byte over gives two pad signs,
    // two bytes over give one, none over gives none.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64Encode(plain), encoded);
        EXPECT_EQ(Base64Decode(encoded), plain);
    }
}

TEST(CryptoTest, Base64CarriesEveryByteOnOneLine) {
    std::string all;
    for (int i = 0; i < 256; ++i) {
        all += static_cast<char>(i);
    }
    const std::string big = all + all + all + all;  // 1 KiB: past any MIME line length
    const std::string encoded = Base64Encode(big);
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
    // Each started group of three bytes takes four characters: 1024 bytes make 342 groups and 1368
    // characters.
    EXPECT_EQ(encoded.size(), (big.size() + 2) / 3 * 4);
    EXPECT_EQ(Base64Decode(encoded), big);
    // The two bytes split into the values 62, 63 and 60, which are '+', '/' and '8'. This meets
    // both non-alphanumeric signs of the standard alphabet.
    EXPECT_EQ(Base64Encode("\xfb\xff"), "+/8=");
}

TEST(CryptoTest, Base64DecodeIsStrict) {
    // Strictness gives each byte string exactly one accepted text. "Zg==" and "Zh==" differ only
    // in bits that carry no data, so a lenient decoder would turn both into "f".
    const char* rejected[] = {
        "Zg",    // padding left out
        "Zg=",   // short padding
        "Z===",  // too much padding
        "====",
        "Zg==Zg==",  // padding in the middle
        "=Zg=",
        "Zm9v=",   // bad length
        "Zm9v\n",  // line break
        "Zm 9v",   // white space
        "Zm-v",    // URL-safe alphabet
        "Zm_v",
        "Zh==",  // pad bits not zero
        "Zm9=",     "Zm9\xff",
    };
    for (const char* text : rejected) {
        EXPECT_EQ(Base64Decode(text), std::nullopt) << '"' << text << '"';
    }
    // The explicit length keeps the zero byte inside the input. As a plain C string it would end
    // after "Zm" and test something else.
    EXPECT_EQ(Base64Decode(std::string("Zm\0v", 4)), std::nullopt);
}

// A file that goes away at the end of the test.
class TempFile {
public:
    explicit TempFile(const std::string& content) {
        char name[] = "/tmp/quox-crypto-XXXXXX";
        // mkstemp fills in the name and creates the file, so no other process can hold the same
        // one. Only the name is needed, so the descriptor is closed and the stream opens the file
        // again.
        const int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        close(fd);
        _path = name;
        // The stream closes at the end of this statement, so the content is written out before a
        // command opens the path.
        std::ofstream(_path, std::ios::binary) << content;
    }
    ~TempFile() { std::remove(_path.c_str()); }
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

// The standard output of a shell command (arguments are our own hex and temp paths).
std::optional<std::string> RunCommand(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string out;
    char buffer[4096];
    size_t got = 0;
    // The byte count from fread is passed on, so output with zero bytes would be kept whole. Zero
    // ends the loop, at the end of the stream or on a read error.
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, got);
    }
    // pclose waits for the command and returns its status. A program that is missing or fails thus
    // gives none, even if it had already printed something.
    if (pclose(pipe) != 0) {
        return std::nullopt;
    }
    // Line ends at the tail are dropped so that the output can be compared directly with a string
    // that has none.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
        out.pop_back();
    }
    return out;
}

// The lengths matter as much as the content: empty, exactly one AES block, and 1003 bytes in
// UTF-8, which leaves 11 bytes in the last block. The Chinese text brings in bytes above 0x7f.
const std::string CliTexts[] = {
    "",
    "{\"Id\":\"123456789\",\"NickName\":\"游客12345\",\"Money\":50000000000}",
    "你好，世界！提现成功，恭喜获得红包 0.30 元",
    std::string(16, 'x'),
    std::string(1000, 'q') + "尾",
};

TEST(CryptoTest, AesAndBase64AgreeWithTheOpensslCommand) {
    // The characters are used as raw key bytes, although the first key looks like hex: 32 bytes
    // select AES-256 and 16 bytes select AES-128.
    const std::string keys[] = {"0123456789abcdef0123456789abcdef", "abcdefghijklmnop"};
    for (const std::string& key : keys) {
        const std::string mode = key.size() == 32 ? "-aes-256-ecb" : "-aes-128-ecb";
        for (const std::string& text : CliTexts) {
            SCOPED_TRACE(mode + " " + text.substr(0, 30));
            TempFile input(text);
            // -K takes the key itself in hex, so no password derivation or salt header comes into
            // play. -A keeps the Base64 on one line, as our encoder does, and openssl enc pads in
            // the same way by default.
            const auto cli = RunCommand("openssl enc " + mode + " -K " + ToHex(key) +
                                        " -nosalt -base64 -A -in " + input.Path());
            ASSERT_TRUE(cli) << "openssl enc failed";
            const std::string ours = Base64Encode(*AesEcbEncrypt(key, text));
            EXPECT_EQ(ours, *cli);
            // The other direction: text produced by openssl has to decode and decipher here.
            const auto bytes = Base64Decode(*cli);
            ASSERT_TRUE(bytes);
            EXPECT_EQ(AesEcbDecrypt(key, *bytes), text);
        }
    }
}

TEST(CryptoTest, Md5AgreesWithTheOpensslCommand) {
    for (const std::string& text : CliTexts) {
        SCOPED_TRACE(text.substr(0, 30));
        TempFile input(text);
        const auto cli = RunCommand("openssl dgst -md5 -r " + input.Path());
        ASSERT_TRUE(cli) << "openssl dgst failed";
        // With -r the digest comes first and the file name after it, so the first 32 characters
        // are the MD5 in hex.
        EXPECT_EQ(Md5Hex(text), cli->substr(0, 32));
    }
}

// The vector encoder against the plain one on random bytes of every length around its
// 24-byte step and its 28-byte read, and on a save-sized text.
TEST(CryptoTest, VectorBase64EqualsScalarOnRandomBytes) {
    // A fixed seed repeats the same bytes on each run, so a failing length can be reproduced.
    std::mt19937 random(20260310);
    std::vector<size_t> sizes;
    for (size_t n = 0; n <= 130; ++n)
        sizes.push_back(n);
    sizes.push_back(64 * 1024);
    sizes.push_back(64 * 1024 + 17);
    for (size_t size : sizes) {
        std::vector<unsigned char> bytes(size);
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(random());
        // The buffers have exactly the encoded size, since both encoders write into memory the
        // caller provides. '?' is outside the Base64 alphabet, so a place left unwritten shows in
        // the comparison or makes the strict decoder refuse the text.
        std::string scalar((size + 2) / 3 * 4, '?');
        std::string vector(scalar.size(), '?');
        crypto::Base64EncodeScalar(bytes.data(), size, scalar.data());
        crypto::Base64EncodeVector(bytes.data(), size, vector.data());
        ASSERT_EQ(vector, scalar) << size << " bytes";
        const std::string text(bytes.begin(), bytes.end());
        ASSERT_EQ(Base64Decode(vector), text) << size << " bytes";
    }
    // Every 6-bit value in every position of a step, so that each range of the alphabet is
    // met in each lane.
    std::string all;
    // 37 is odd, so the 64 bytes of one run all differ, and i / 64 shifts each following run by
    // one more. For i = 64 the sum is 2369, which is stored as 0x41.
    for (int i = 0; i < 4 * 64; ++i)
        all += static_cast<char>(i * 37 + i / 64);
    std::string scalar((all.size() + 2) / 3 * 4, '?');
    std::string vector(scalar.size(), '?');
    crypto::Base64EncodeScalar(reinterpret_cast<const unsigned char*>(all.data()), all.size(),
                               scalar.data());
    crypto::Base64EncodeVector(reinterpret_cast<const unsigned char*>(all.data()), all.size(),
                               vector.data());
    EXPECT_EQ(vector, scalar);
}

// A kept key gives what the one-shot functions give, message after message of changing
// lengths (its reused buffers must not leak one message into the next), and refuses what
// they refuse.
TEST(CryptoTest, KeptKeyMatchesOneShotCallsAcrossMessages) {
    const std::string key = "0123456789abcdef0123456789abcdef";
    crypto::AesEcbKey kept(key);
    ASSERT_TRUE(kept.Valid());
    std::string encoded;
    std::string decoded;
    // The order is deliberate: a long message comes before an empty one and 300 before 4999 and 1,
    // so leftovers of a longer message would show. 15, 16 and 17 lie around one block.
    for (size_t size : {5000u, 0u, 15u, 16u, 17u, 300u, 4999u, 1u}) {
        std::string plain(size, '\0');
        // The letters depend on the size as well, so messages differ in content and not only in
        // length: 5000 bytes start with 'i' and 300 with 'o'.
        for (size_t i = 0; i < size; ++i)
            plain[i] = static_cast<char>('a' + (i * 7 + size) % 26);
        // Both output strings carry over from the round before, so each call has to replace their
        // content and not append to it.
        ASSERT_TRUE(kept.EncryptBase64(plain, encoded));
        EXPECT_EQ(encoded, Base64Encode(*AesEcbEncrypt(key, plain))) << size;
        ASSERT_TRUE(kept.DecryptBase64(encoded, decoded));
        EXPECT_EQ(decoded, plain) << size;
    }
    // Each refusal stops at a different step: no cipher text at all, invalid Base64, then valid
    // Base64 that holds 15 bytes and so no whole block.
    EXPECT_FALSE(kept.DecryptBase64("", decoded));
    EXPECT_FALSE(kept.DecryptBase64("not base64!", decoded));
    EXPECT_FALSE(kept.DecryptBase64(Base64Encode("fifteen bytes!!"), decoded));
    const std::string otherKey = Base64Encode(*AesEcbEncrypt("fedcba9876543210", "text"));
    EXPECT_FALSE(kept.DecryptBase64(otherKey, decoded));  // bad padding under this key
    // A refused message must leave the kept key working for the next one.
    ASSERT_TRUE(kept.EncryptBase64("still usable", encoded));
    ASSERT_TRUE(kept.DecryptBase64(encoded, decoded));
    EXPECT_EQ(decoded, "still usable");
    EXPECT_FALSE(crypto::AesEcbKey("short").Valid());
    std::string untouched = "x";
    EXPECT_FALSE(crypto::AesEcbKey("short").EncryptBase64("a", untouched));
}

}  // namespace
}  // namespace quox
