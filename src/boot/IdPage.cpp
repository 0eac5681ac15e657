/*
 * Passes the typed name and card number to the boot screen that opened the panel, and switches the
 * agreement panel on and off. onOpen has to run before clickSure can submit, as it supplies the
 * page. The outcome of the check goes to StartPage, not to this panel.
 */
#include "boot/IdPage.h"

#include "boot/StartPage.h"
#include "platform/Button.h"
#include "platform/InputField.h"
#include "platform/Log.h"

namespace quox {

namespace {

// True when text can travel as a form value: not empty, no "&" and no "=".
bool IsFormValue(const std::string& text) {
    // The two characters divide pairs and values in a form body, so a text such as "a=b" would be
    // split in the wrong place.
    return !text.empty() && text.find_first_of("&=") == std::string::npos;
}

}  // namespace

IdPage::IdPage(std::string name) : Node(std::move(name)) {}

void IdPage::OnCreate() {
    if (btnSure != nullptr) {
        _sureListener = btnSure->onClick.AddListener([this] { clickSure(); });
    }
    if (btnXieyi != nullptr) {
        _xieyiListener = btnXieyi->onClick.AddListener([this] { OpenTip(); });
    }
    if (btnClose != nullptr) {
        _closeListener = btnClose->onClick.AddListener([this] { CloseTip(); });
    }
}

void IdPage::OnDestroy() {
    // The listeners capture this, so they must not outlast the panel.
    if (btnSure != nullptr) {
        btnSure->onClick.RemoveListener(_sureListener);
    }
    if (btnXieyi != nullptr) {
        btnXieyi->onClick.RemoveListener(_xieyiListener);
    }
    if (btnClose != nullptr) {
        btnClose->onClick.RemoveListener(_closeListener);
    }
}

void IdPage::onOpen(StartPage* page) {
    Log::Info("IDPage show");
    startPage = page;
    if (txtName != nullptr) {
        txtName->SetText("");
    }
    if (txtId != nullptr) {
        txtId->SetText("");
    }
}

void IdPage::clickSure() {
    if (txtName == nullptr || txtId == nullptr || startPage == nullptr) {
        return;
    }
    const std::string name = txtName->GetText();
    const std::string id = txtId->GetText();
    if (!IsFormValue(name) || !IsFormValue(id)) {
        return;
    }
    // StartPage drops the call while an earlier check is pending, so a double tap sends one
    // request.
    startPage->sendCheckID(name, id);
}

void IdPage::OpenTip() {
    if (tipObj != nullptr) {
        tipObj->SetActive(true);
    }
}

void IdPage::CloseTip() {
    if (tipObj != nullptr) {
        tipObj->SetActive(false);
    }
}

}  // namespace quox
