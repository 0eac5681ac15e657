#pragma once
// Hides the object it is attached to (its parent) when that object comes to life in audit
// mode; outside audit mode it changes nothing.

#include <memory>
#include <string>

#include "platform/Node.h"

namespace quox {

class AuditFalse : public Node {
public:
    explicit AuditFalse(std::string name = "AuditFalse");
    AuditFalse(const AuditFalse& other, CloneTag tag);

protected:
    void OnCreate() override;
    std::unique_ptr<Node> CloneSelf() const override;
};

}  // namespace quox
