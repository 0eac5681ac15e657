#include "ui/AuditHide.h"

#include "online/IUiHostBridge.h"

namespace quox {

AuditHide::AuditHide(std::string name) : Node(std::move(name)) {}

AuditHide::AuditHide(const AuditHide& other, CloneTag tag) : Node(other, tag) {}

void AuditHide::OnStart() {
    if (Node* target = Parent()) {
        target->SetActive(!IUiHostBridge::Current().InAudit());
    }
}

std::unique_ptr<Node> AuditHide::CloneSelf() const {
    return std::make_unique<AuditHide>(*this, CloneTag{});
}

}  // namespace quox
