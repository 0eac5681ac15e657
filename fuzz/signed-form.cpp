// The signed-form reader of the verification and risk-control services: "signed" on the
// first line and a form below that the harness signs with the app secret, or anything else
// and the body as it arrives.
#include "FuzzInput.h"
#include "server/SignedForm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using quox::server::SignedForm;
    quox::fuzz::QuietLogs();
    const quox::fuzz::FuzzInput input = quox::fuzz::ReadInput(data, size);
    constexpr std::string_view secret = "fuzz-secret";
    std::string body(input.rest);
    if (input.Word(0) == "signed")
        body += "&sign=" + SignedForm::Sign(input.rest, secret);
    SignedForm::EError error = SignedForm::EError::None;
    const std::optional<SignedForm> form = SignedForm::Parse(body, secret, &error);
    if (form) {
        form->Get("player_id");
        form->Has({"player_id", "real_name", "id_card", "time"});
    }
    return 0;
}
