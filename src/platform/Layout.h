#pragma once
// A layout rectangle: arranges its active children in a column, a row or a grid with
// spacing and padding, every frame in the layout pass (and on Rebuild). Columns and rows
// start at the top / left of the rectangle (or are centred as a block), each child centred
// across; a grid fills rows left to right, top to bottom, and sizes children to cellSize.

#include <memory>
#include <string>

#include "platform/Node.h"

namespace quox {

enum class ELayoutKind { Vertical = 0, Horizontal = 1, Grid = 2 };

class Layout : public Node {
public:
    explicit Layout(std::string name = "Layout", ELayoutKind kind = ELayoutKind::Vertical);
    Layout(const Layout& other, CloneTag tag);

    ELayoutKind kind = ELayoutKind::Vertical;
    Vec2 spacing;  // x between columns, y between rows
    Padding padding;
    Vec2 cellSize;            // grid cells (children take this size)
    int columns = 1;          // grid columns (at least 1)
    bool centered = false;    // centre the block of children inside the rectangle
    bool fitContent = false;  // grow or shrink size along the flow to fit the children

    // Places the children now.
    void Rebuild();

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    void OnLayout() override { Rebuild(); }
};

}  // namespace quox
