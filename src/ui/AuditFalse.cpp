#include "ui/AuditFalse.h"

#include "online/IUiHostBridge.h"

namespace quox {

AuditFalse::AuditFalse(std::string name) : Node(std::move(name)) {}

AuditFalse::AuditFalse(const AuditFalse& other, CloneTag tag) : Node(other, tag) {}

void AuditFalse::OnCreate() {
    Node* target = Parent();
    if (target != nullptr && IUiHostBridge::Current().InAudit()) {
        target->SetActive(false);
    }
}

std::unique_ptr<Node> AuditFalse::CloneSelf() const {
    return std::make_unique<AuditFalse>(*this, CloneTag{});
}

}  // namespace quox
