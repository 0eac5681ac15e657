#pragma once
// The identity-entry panel of the boot screen: a name field, an identity-card field, a
// confirm button and the agreement panel. Confirming submits both texts through the boot
// screen that opened it; the texts are never logged.

#include <memory>
#include <string>

#include "platform/Listeners.h"
#include "platform/Node.h"

namespace quox {

class Button;
class InputField;
class StartPage;

class IdPage : public Node {
public:
    explicit IdPage(std::string name = "idPanel");

    // --- widgets, set by the scene data
    Button* btnSure = nullptr;
    // Opens and closes the agreement panel tipObj.
    Button* btnXieyi = nullptr;
    Button* btnClose = nullptr;
    InputField* txtName = nullptr;
    InputField* txtId = nullptr;
    Node* tipObj = nullptr;
    // The boot screen that opened the panel (borrowed).
    StartPage* startPage = nullptr;

    // Logs "IDPage show", remembers page and empties both fields.
    void onOpen(StartPage* page);
    // Submits the name and the card number through the boot screen; nothing when either is
    // empty or holds a form separator ("&" or "=").
    void clickSure();
    // Shows the agreement panel.
    void OpenTip();
    // Hides the agreement panel.
    void CloseTip();

protected:
    // Wires the three buttons.
    void OnCreate() override;
    // Removes that wiring.
    void OnDestroy() override;

private:
    ListenerId _sureListener = 0;
    ListenerId _xieyiListener = 0;
    ListenerId _closeListener = 0;
};

}  // namespace quox
