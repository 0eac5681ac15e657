#pragma once
// A signed form body of the verification and risk-control services: "k1=v1&k2=v2…&sign=S"
// where S is the lower-case hex MD5 of the text before "&sign=" + ":" + the app secret. The
// values travel as raw UTF-8, not URL-encoded, so the body is read as it is: '+' and '%' are
// plain characters.

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quox::server {

class SignedForm {
public:
    // Why a body was refused.
    enum class EError : int {
        None = 0,
        NoSecret = 1,      // the service has no app secret: nothing can be trusted
        BadSignature = 2,  // no "&sign=", or a signature the secret did not make
        BadForm = 3,       // a member without "=", with an empty name, or named twice
    };

    // The members of body when its signature is the one secret makes; none otherwise, with
    // error (when given) set to why.
    static std::optional<SignedForm> Parse(std::string_view body, std::string_view secret,
                                           EError* error = nullptr);
    // The signature of text under secret: lower-case hex MD5 of text + ":" + secret.
    static std::string Sign(std::string_view text, std::string_view secret);

    // The value of key, or none when the form has no such member.
    std::optional<std::string> Get(const std::string& key) const;
    // True when every one of keys is a member.
    bool Has(std::initializer_list<const char*> keys) const;

private:
    std::map<std::string, std::string> _members;
};

}  // namespace quox::server
