/*
 * Writes the parent's active state for both values of the audit flag in OnStart, so outside audit
 * mode it overrides an earlier SetActive(false) on the parent.
 */
#include "ui/AuditHide.h"

#include "ui/GameContext.h"

namespace quox {

AuditHide::AuditHide(const GameContext& ctx, std::string name)
    : Node(std::move(name)), _ctx(&ctx) {}

AuditHide::AuditHide(const AuditHide& other, CloneTag tag) : Node(other, tag), _ctx(other._ctx) {}

void AuditHide::OnStart() {
    if (Node* target = Parent()) {
        target->SetActive(!_ctx->InAudit());
    }
}

std::unique_ptr<Node> AuditHide::CloneSelf() const {
    return std::make_unique<AuditHide>(*this, CloneTag{});
}

}  // namespace quox
