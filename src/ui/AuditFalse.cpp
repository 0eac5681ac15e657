/*
 * Reads the audit flag once, in OnCreate, and only ever switches the parent off; without a parent,
 * or with the flag clear, it touches nothing.
 */
#include "ui/AuditFalse.h"

#include "ui/GameContext.h"

namespace quox {

AuditFalse::AuditFalse(const GameContext& ctx, std::string name)
    : Node(std::move(name)), _ctx(&ctx) {}

AuditFalse::AuditFalse(const AuditFalse& other, CloneTag tag)
    : Node(other, tag), _ctx(other._ctx) {}

void AuditFalse::OnCreate() {
    Node* target = Parent();
    if (target != nullptr && _ctx->InAudit()) {
        target->SetActive(false);
    }
}

std::unique_ptr<Node> AuditFalse::CloneSelf() const {
    return std::make_unique<AuditFalse>(*this, CloneTag{});
}

}  // namespace quox
