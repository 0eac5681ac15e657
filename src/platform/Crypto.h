#pragma once
// AES-ECB with PKCS#7 padding (16-, 24- or 32-byte keys), MD5 and Base64, on OpenSSL.
// Failures are values: none, never an exception or a crash.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quox::crypto {

// Enciphers bytes; none when the key is not 16, 24 or 32 bytes.
std::optional<std::string> AesEcbEncrypt(std::string_view key, std::string_view plain);
// Deciphers bytes; none for a bad key length, a length not a multiple of 16 or bad padding.
std::optional<std::string> AesEcbDecrypt(std::string_view key, std::string_view cipher);
// 32 lower-case hex digits.
std::string Md5Hex(std::string_view data);
// Standard alphabet, with padding, no line breaks.
std::string Base64Encode(std::string_view data);
// Base64Encode into out, whose storage is reused (its old text is replaced).
void Base64EncodeInto(std::string_view data, std::string& out);
// Strict standard Base64 (padding required, canonical zero pad bits, no white space); none
// for any other text.
std::optional<std::string> Base64Decode(std::string_view text);

// The two Base64 encoders behind Base64Encode: each writes the (size + 2) / 3 * 4 characters
// of size bytes at out. The vector one uses AVX2 where the processor has it and the plain
// one elsewhere; both give the same text.
void Base64EncodeScalar(const unsigned char* in, size_t size, char* out);
void Base64EncodeVector(const unsigned char* in, size_t size, char* out);
// True when Base64EncodeVector runs vector code on this processor.
bool Base64VectorAvailable();

// An AES-ECB/PKCS#7 key kept ready for many messages: its key schedules, cipher contexts and
// scratch buffer are made once and reused, so a call allocates nothing once out has grown.
class AesEcbKey {
public:
    // A key of 16, 24 or 32 bytes; any other length makes an unusable key (Valid() false).
    explicit AesEcbKey(std::string_view key);
    ~AesEcbKey();
    AesEcbKey(AesEcbKey&&) noexcept;
    AesEcbKey& operator=(AesEcbKey&&) noexcept;

    bool Valid() const;
    // Enciphers plain and writes its Base64 into out; false (out unspecified) on failure.
    bool EncryptBase64(std::string_view plain, std::string& out);
    // Decodes Base64 text and deciphers it into out; false for bad Base64, a length that is
    // not whole blocks or bad padding.
    bool DecryptBase64(std::string_view text, std::string& out);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace quox::crypto
