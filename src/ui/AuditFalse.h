#pragma once
// Hides the object it is attached to (its parent) when that object comes to life in audit
// mode; outside audit mode it changes nothing.

#include <memory>
#include <string>

#include "platform/Node.h"

namespace quox {

struct GameContext;

class AuditFalse : public Node {
public:
    // Reads the audit flag from ctx (borrowed; it outlives the scene).
    explicit AuditFalse(const GameContext& ctx, std::string name = "AuditFalse");
    AuditFalse(const AuditFalse& other, CloneTag tag);

protected:
    void OnCreate() override;
    std::unique_ptr<Node> CloneSelf() const override;

private:
    const GameContext* _ctx;
};

}  // namespace quox
