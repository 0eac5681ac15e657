#pragma once
// A string cipher: text in, text out.

#include <optional>
#include <string>
#include <string_view>

namespace quox {

class ICryption {
public:
    virtual ~ICryption() = default;
    // Enciphers input; none when the cipher cannot (a logged line says why).
    virtual std::optional<std::string> ConductEncryption(std::string_view input) = 0;
    // Deciphers input; none when input is not a text this cipher made.
    virtual std::optional<std::string> ConductDecrypt(std::string_view input) = 0;
};

}  // namespace quox
