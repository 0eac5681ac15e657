#pragma once
// When it starts, makes the object it is attached to (its parent) visible outside audit mode
// and hidden in audit mode.

#include <memory>
#include <string>

#include "platform/Node.h"

namespace quox {

struct GameContext;

class AuditHide : public Node {
public:
    // Reads the audit flag from ctx (borrowed; it outlives the scene).
    explicit AuditHide(const GameContext& ctx, std::string name = "AuditHide");
    AuditHide(const AuditHide& other, CloneTag tag);

protected:
    void OnStart() override;
    std::unique_ptr<Node> CloneSelf() const override;

private:
    const GameContext* _ctx;
};

}  // namespace quox
