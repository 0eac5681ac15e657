/*
 * Answers a signed risk report with a small JSON reply. The signature is verified first, then the
 * presence of the fields, then the check type, and only then the two block lists, so no lookup
 * rests on unverified values. Each outcome returns at once through one helper, and the lists are
 * filled at construction and only read afterwards.
 */
#include "server/RiskService.h"

#include <optional>

#include "online/RiskInfo.h"
#include "platform/JsonRecord.h"
#include "server/SignedForm.h"

namespace quox::server {

namespace {

// Only code and msg are set on the JSON record; player and result travel beside the text, so
// result can be more exact than what msg says.
ServiceReply Answer(EServiceCode code, std::string msg, std::string player, std::string result) {
    RiskInfo info;
    info.code = static_cast<int>(code);
    info.msg = std::move(msg);
    return {ToJsonText(info), std::move(player), std::move(result)};
}

// An empty entry must not reach the sets: RiskControl looks up "" for an absent value, and such an
// entry would then block the report.
std::set<std::string, std::less<>> NonEmpty(const std::vector<std::string>& names) {
    std::set<std::string, std::less<>> kept;
    for (const std::string& name : names) {
        if (!name.empty()) {
            kept.insert(name);
        }
    }
    return kept;
}

}  // namespace

RiskService::RiskService(std::string appSecret, const std::vector<std::string>& blockedAccounts,
                         const std::vector<std::string>& blockedDevices)
    : _appSecret(std::move(appSecret)),
      _blockedAccounts(NonEmpty(blockedAccounts)),
      _blockedDevices(NonEmpty(blockedDevices)) {}

ServiceReply RiskService::RiskControl(std::string_view body) const {
    SignedForm::EError error = SignedForm::EError::None;
    const std::optional<SignedForm> form = SignedForm::Parse(body, _appSecret, &error);
    if (!form) {
        if (error == SignedForm::EError::BadForm) {
            return Answer(EServiceCode::BadForm, "bad form", "", "refused:bad-form");
        }
        // A missing secret gets the same code and msg as a wrong signature; only result tells them
        // apart.
        return Answer(EServiceCode::BadSignature, "bad signature", "",
                      error == SignedForm::EError::NoSecret ? "refused:no-app-secret"
                                                            : "refused:bad-signature");
    }
    if (!form->Has({"account", "analytic_channel", "app_id", "channel_id", "check_type",
                    "device_id", "package_name", "sub_app_id", "sub_pack_id"})) {
        return Answer(EServiceCode::BadForm, "bad form", "", "refused:bad-form");
    }
    const std::string account = form->Get("account").value_or("");
    const std::string checkType = form->Get("check_type").value_or("");
    if (checkType != "1" && checkType != "2") {
        return Answer(EServiceCode::BadForm, "bad form", account, "refused:bad-check-type");
    }
    // When both lists match, the account decides the result, because it is looked up first.
    if (_blockedAccounts.contains(account)) {
        return Answer(EServiceCode::Blocked, "blocked", account, "refused:blocked-account");
    }
    if (_blockedDevices.contains(form->Get("device_id").value_or(""))) {
        return Answer(EServiceCode::Blocked, "blocked", account, "refused:blocked-device");
    }
    return Answer(EServiceCode::Ok, "", account,
                  checkType == "1" ? "accepted:new-player" : "accepted");
}

}  // namespace quox::server
