#pragma once
// AES-ECB with PKCS#7 padding (16-, 24- or 32-byte keys), MD5 and Base64, on OpenSSL.
// Failures are values: none, never an exception or a crash.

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
// Strict standard Base64 (padding required, canonical zero pad bits, no white space); none
// for any other text.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace quox::crypto
