#pragma once
// A node that writes each hook it receives into a shared journal ("Name:Hook"), for tests
// of the scene graph's hook order.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Node.h"

namespace quox::test {

using Journal = std::vector<std::string>;

class Probe : public Node {
public:
    Probe(std::string name, Journal& journal) : Node(std::move(name)), _journal(&journal) {}
    Probe(const Probe& other, CloneTag tag) : Node(other, tag), _journal(other._journal) {}

    // Runs inside Update, after the journal line.
    std::function<void(Probe&)> onUpdate;
    // Runs inside OnDestroy, after the journal line.
    std::function<void(Probe&)> onDestroy;
    bool logUpdates = true;

protected:
    std::unique_ptr<Node> CloneSelf() const override {
        return std::make_unique<Probe>(*this, CloneTag{});
    }
    void OnCreate() override { Write("Create"); }
    void OnEnable() override { Write("Enable"); }
    void OnDisable() override { Write("Disable"); }
    void OnStart() override { Write("Start"); }
    void Update(float) override {
        if (logUpdates) {
            Write("Update");
        }
        if (auto f = onUpdate) {
            f(*this);
        }
    }
    void OnDestroy() override {
        Write("Destroy");
        if (auto f = onDestroy) {
            f(*this);
        }
    }

private:
    void Write(const std::string& hook) { _journal->push_back(Name() + ":" + hook); }
    Journal* _journal;
};

// Takes the journal's lines and empties it.
inline Journal Take(Journal& journal) {
    Journal out;
    out.swap(journal);
    return out;
}

}  // namespace quox::test
