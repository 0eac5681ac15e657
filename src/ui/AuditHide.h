#pragma once
// When it starts, makes the object it is attached to (its parent) visible outside audit mode
// and hidden in audit mode.

#include <memory>
#include <string>

#include "platform/Node.h"

namespace quox {

class AuditHide : public Node {
public:
    explicit AuditHide(std::string name = "AuditHide");
    AuditHide(const AuditHide& other, CloneTag tag);

protected:
    void OnStart() override;
    std::unique_ptr<Node> CloneSelf() const override;
};

}  // namespace quox
