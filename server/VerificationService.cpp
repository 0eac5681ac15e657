/*
 * Answers the three identity requests from signed forms and an identity store. Each request passes
 * ReadForm first, which settles the signature, the required keys and the player id before the
 * store is touched; then come the method's own checks, the store call and the reply. Store calls
 * return false when the store fails and report a missing record separately, and the two get
 * different answers. Replies are built by Answer and Refuse, which pair the client's JSON with a
 * player and an outcome word for the log.
 */
#include "server/VerificationService.h"

#include "online/IDInfo.h"
#include "platform/Clock.h"
#include "platform/JsonRecord.h"
#include "platform/Settings.h"
#include "save/Cryption.h"
#include "server/IdCard.h"
#include "server/ServerCrypto.h"
#include "server/SignedForm.h"
#include "server/StoreRecords.h"

namespace quox::server {

namespace {

// Counted in characters, unlike the player id limit below, which counts bytes: 30 characters of
// three bytes each make a valid 90-byte name.
constexpr size_t kMaxNameCharacters = 30;
constexpr size_t kMaxPlayerIdBytes = 128;

ServiceReply Answer(EServiceCode code, std::optional<IDInfo> data, std::string msg,
                    std::string player, std::string result) {
    CheckIDResp resp;
    resp.code = static_cast<int>(code);
    resp.data = std::move(data);
    resp.msg = std::move(msg);
    return {ToJsonText(resp), std::move(player), std::move(result)};
}

// The reason in why goes only into the outcome, not into the JSON: "bad-time" and "bad-form" both
// reach the client as "bad form".
ServiceReply Refuse(EServiceCode code, const char* msg, std::string player, const char* why) {
    return Answer(code, std::nullopt, msg, std::move(player), std::string("refused:") + why);
}

// The form of body when it is signed and names every one of keys with a player id that can
// be one; else the refusal, in reply.
std::optional<SignedForm> ReadForm(std::string_view body, const std::string& secret,
                                   std::initializer_list<const char*> keys, ServiceReply* reply) {
    SignedForm::EError error = SignedForm::EError::None;
    std::optional<SignedForm> form = SignedForm::Parse(body, secret, &error);
    // No player id has been checked yet, so these refusals leave the player empty. A missing
    // secret and a wrong signature give the client the same code and message; only the outcome
    // word tells them apart.
    if (!form) {
        *reply = error == SignedForm::EError::BadForm
                     ? Refuse(EServiceCode::BadForm, "bad form", "", "bad-form")
                 : error == SignedForm::EError::NoSecret
                     ? Refuse(EServiceCode::BadSignature, "bad signature", "", "no-app-secret")
                     : Refuse(EServiceCode::BadSignature, "bad signature", "", "bad-signature");
        return std::nullopt;
    }
    // The id ends up in records and log lines, hence the length limit and the plain-text test.
    // Callers read it again with value_or(""), but after this check the fallback cannot occur.
    const std::string player = form->Get("player_id").value_or("");
    if (!form->Has(keys) || player.empty() || player.size() > kMaxPlayerIdBytes ||
        !IsPlainText(player)) {
        *reply = Refuse(EServiceCode::BadForm, "bad form", "", "bad-form");
        return std::nullopt;
    }
    return form;
}

// True for a whole number of seconds (the phone's clock: its freshness is not judged).
bool IsTime(const std::optional<std::string>& time) {
    // Only the shape is checked. The digits are never converted to a number, so a 19-digit value
    // beyond the int64_t range does no harm here.
    if (!time || time->empty() || time->size() > 19) {
        return false;
    }
    for (char c : *time) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

IDInfo InfoOf(const IdentityRecord& record) {
    IDInfo info;
    info.real_name = record.maskedName;
    info.id_card = record.maskedCard;
    const std::optional<DateTime> birth = DateTime::Parse(record.birthDate);
    // Worked out anew for each answer, since the record keeps the birth date and not the age. A
    // birth date that does not parse gives 0, which RealNameAuth's outcome would count as a minor.
    info.age = birth ? IdCard::Age(*birth, Clock::Now()) : 0;
    info.status = record.status;
    info.ids.md5_id_card = record.cardHash;
    info.pi = record.pi;
    return info;
}

// Bytes of the UTF-8 character starting at text[at]; 0 when none starts there.
size_t Utf8Length(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // Needs at < text.size(); MaskName's loop condition ensures it.
    const unsigned char lead = byte(at);
    size_t length = 0;
    // The smallest code point that needs this many bytes. It exposes overlong forms: C0 80 decodes
    // to 0, below 0x80, and is rejected.
    unsigned minimum = 0;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    // Keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // E5 BC A0 starts as 5, becomes 0x17C with the second byte and 0x5F20 with the third.
    unsigned code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Also stops leads F5 to F7, which pass the four-byte test above: F5 80 80 80 decodes to
    // 0x140000. Surrogates are not characters in UTF-8.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

}  // namespace

VerificationService::VerificationService(IdentityStore& store, std::string appSecret,
                                         std::string hashKey)
    : _store(store), _appSecret(std::move(appSecret)), _hashKey(std::move(hashKey)) {}

std::optional<std::string> VerificationService::MaskName(std::string_view name) {
    std::string masked;
    size_t characters = 0;
    for (size_t at = 0; at < name.size();) {
        const size_t length = Utf8Length(name, at);
        // Besides rejecting the name, this return keeps the loop from standing still on a length
        // of 0.
        if (length == 0) {
            return std::nullopt;
        }
        const unsigned char lead = static_cast<unsigned char>(name[at]);
        if (length == 1 && (lead < 0x20 || lead == 0x7F)) {
            return std::nullopt;
        }
        // One star per character, not per byte, so "ABC" becomes "A**" and the mask still shows
        // the name's length.
        masked += characters == 0 ? std::string(name.substr(at, length)) : std::string("*");
        ++characters;
        at += length;
    }
    if (characters == 0 || characters > kMaxNameCharacters) {
        return std::nullopt;
    }
    return masked;
}

std::optional<std::string> VerificationService::ShippedAppSecret(const std::string& appKey) {
    const std::optional<std::string> enciphered = Settings::Get("IdAppSecret");
    if (!enciphered || enciphered->empty()) {
        return std::nullopt;
    }
    // Static because the result is what a service's constructor needs, so it must be obtainable
    // before any service exists.
    Cryption app(appKey);
    return app.ConductDecrypt(*enciphered);
}

ServiceReply VerificationService::QueryRealName(std::string_view body) {
    ServiceReply reply;
    const std::optional<SignedForm> form = ReadForm(
        body, _appSecret, {"app_id", "player_id", "sub_app_id", "time", "sub_pack_id"}, &reply);
    if (!form) {
        return reply;
    }
    const std::string player = form->Get("player_id").value_or("");
    if (!IsTime(form->Get("time"))) {
        return Refuse(EServiceCode::BadForm, "bad form", player, "bad-time");
    }
    std::optional<IdentityRecord> record;
    if (!_store.Find(player, &record)) {
        return Refuse(EServiceCode::Unavailable, "service unavailable", player, "store");
    }
    // Not being verified is a normal answer here, code Ok with null data, not a refusal.
    if (!record) {
        return Answer(EServiceCode::Ok, std::nullopt, "", player, "unverified");
    }
    return Answer(EServiceCode::Ok, InfoOf(*record), "", player, "verified");
}

ServiceReply VerificationService::RealNameAuth(std::string_view body) {
    ServiceReply reply;
    const std::optional<SignedForm> form = ReadForm(
        body, _appSecret,
        {"app_id", "id_card", "player_id", "real_name", "sub_app_id", "sub_pack_id"}, &reply);
    if (!form) {
        return reply;
    }
    const std::string player = form->Get("player_id").value_or("");
    // Taken once, so that the card is judged at the same moment that is stored as verifiedAt.
    const DateTime now = Clock::Now();
    const std::optional<std::string> maskedName = MaskName(form->Get("real_name").value_or(""));
    // Name and card are checked before the lookup, so even a verified player gets a refusal for an
    // invalid submission.
    if (!maskedName) {
        return Refuse(EServiceCode::BadForm, "bad name", player, "bad-name");
    }
    const std::optional<IdCard> card = IdCard::Parse(form->Get("id_card").value_or(""), now);
    if (!card) {
        return Refuse(EServiceCode::BadIdCard, "invalid identity-card number", player,
                      "bad-id-card");
    }

    std::optional<IdentityRecord> stored;
    if (!_store.Find(player, &stored)) {
        return Refuse(EServiceCode::Unavailable, "service unavailable", player, "store");
    }
    // The earlier record is returned unchanged, and the new name and card are not compared with
    // it.
    if (stored) {
        return Answer(EServiceCode::Ok, InfoOf(*stored), "", player, "already-verified");
    }
    // The fresh token also marks this submission, which the comparison at the end relies on.
    const std::optional<std::string> pi = ServerCrypto::NewToken();
    if (!pi) {
        return Refuse(EServiceCode::Unavailable, "service unavailable", player, "random");
    }
    IdentityRecord record;
    record.playerId = player;
    record.maskedName = *maskedName;
    record.maskedCard = card->Masked();
    record.cardHash = card->Fingerprint(_hashKey);
    record.birthDate = card->BirthDate().ToDateString();
    record.status = VerifiedStatus;
    record.pi = *pi;
    record.verifiedAt = now.ToString();
    // A submission of the same player that won a race is the one that stays.
    if (!_store.Add(record) || !_store.Find(player, &stored) || !stored) {
        return Refuse(EServiceCode::Unavailable, "service unavailable", player, "store");
    }
    // Built from the record read back, not from the one just made, because the stored one may
    // belong to a concurrent submission.
    const IDInfo info = InfoOf(*stored);
    // Equal identifiers mean this submission's record was stored. A different one means another
    // submission came first, and its data is the answer.
    return Answer(EServiceCode::Ok, info, "", player,
                  stored->pi == record.pi ? (info.age >= 18 ? "accepted:adult" : "accepted:minor")
                                          : "already-verified");
}

ServiceReply VerificationService::LoginReport(std::string_view body) {
    ServiceReply reply;
    const std::optional<SignedForm> form =
        ReadForm(body, _appSecret, {"app_id", "pi", "player_id", "sub_app_id", "time"}, &reply);
    if (!form) {
        return reply;
    }
    const std::string player = form->Get("player_id").value_or("");
    if (!IsTime(form->Get("time"))) {
        return Refuse(EServiceCode::BadForm, "bad form", player, "bad-time");
    }
    // Keeps two failures apart: a false return is a store that failed, while found left false is a
    // player who is not verified.
    bool found = false;
    if (!_store.RecordLogin(player, form->Get("pi").value_or(""), Clock::Now().ToString(),
                            &found)) {
        return Refuse(EServiceCode::Unavailable, "service unavailable", player, "store");
    }
    if (!found) {
        return Refuse(EServiceCode::NotVerified, "not verified", player, "not-verified");
    }
    return Answer(EServiceCode::Ok, std::nullopt, "", player, "login");
}

}  // namespace quox::server
