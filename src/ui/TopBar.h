#pragma once
// A life bar: the width of LifeBar follows the life fraction between Min and Max.

#include <string>

#include "platform/Node.h"

namespace quox {

class TopBar : public Node {
public:
    explicit TopBar(std::string name = "TopBar");

    // The bar whose width shows the life (may be none).
    Node* LifeBar = nullptr;
    // Bar width at full life.
    float Max = 100;
    // Bar width at no life.
    float Min = 0;

    // Width = Min + (Max − Min) × life, life clamped to 0..1; the height is kept.
    void SetLife(float life);
};

}  // namespace quox
