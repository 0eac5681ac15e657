/*
 * Positions a rectangle's children around its centre with y pointing up, so the top edge is at
 * plus half the height. Rebuild gathers the live children, works out the padded inner area, then
 * takes either the grid branch or one shared by columns and rows. Both measure the whole block
 * first, since fitting and centring need its extent before any child is placed.
 */
#include "platform/Layout.h"

#include <algorithm>
#include <vector>

namespace quox {

Layout::Layout(std::string name, ELayoutKind layoutKind)
    : Node(std::move(name)), kind(layoutKind) {}

Layout::Layout(const Layout& other, CloneTag tag)
    : Node(other, tag),
      kind(other.kind),
      spacing(other.spacing),
      padding(other.padding),
      cellSize(other.cellSize),
      columns(other.columns),
      centered(other.centered),
      fitContent(other.fitContent) {}

void Layout::Rebuild() {
    std::vector<Node*> items;
    for (const auto& child : Children()) {
        if (child->ActiveSelf() && !child->IsDestroyed()) {
            items.push_back(child.get());
        }
    }
    const float left = -size.x / 2 + padding.left;
    const float top = size.y / 2 - padding.top;
    const float innerW = size.x - padding.left - padding.right;
    const float innerH = size.y - padding.top - padding.bottom;
    const size_t n = items.size();

    // Five items in 2 columns give (5 + 1) / 2 = 3 rows. Clamping columns to 1 keeps the divisions
    // valid, and usedCols stops a short single row from being centred as if it were full.
    if (kind == ELayoutKind::Grid) {
        const int cols = std::max(1, columns);
        const int rows = n == 0 ? 0 : static_cast<int>((n + cols - 1) / cols);
        const int usedCols = std::min<int>(cols, static_cast<int>(n));
        const float blockW = usedCols * cellSize.x + std::max(0, usedCols - 1) * spacing.x;
        const float blockH = rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
        if (fitContent) {
            size.y = blockH + padding.top + padding.bottom;
        }
        const float x0 = centered ? left + (innerW - blockW) / 2 : left;
        // Fitting has just changed size.y, so the top computed earlier is stale and is taken again
        // from the new height.
        const float gridTop = fitContent ? size.y / 2 - padding.top : top;
        const float y0 = centered && !fitContent ? gridTop - (innerH - blockH) / 2 : gridTop;
        for (size_t i = 0; i < n; ++i) {
            const int c = static_cast<int>(i) % cols;
            const int r = static_cast<int>(i) / cols;
            items[i]->size = cellSize;
            items[i]->position = {x0 + c * (cellSize.x + spacing.x) + cellSize.x / 2,
                                  y0 - r * (cellSize.y + spacing.y) - cellSize.y / 2};
        }
        return;
    }

    const bool vertical = kind == ELayoutKind::Vertical;
    float total = 0;
    for (const Node* item : items) {
        total += vertical ? item->size.y : item->size.x;
    }
    if (n > 1) {
        total += (vertical ? spacing.y : spacing.x) * static_cast<float>(n - 1);
    }
    if (fitContent) {
        if (vertical) {
            size.y = total + padding.top + padding.bottom;
        } else {
            size.x = total + padding.left + padding.right;
        }
    }
    // Midpoint of the padded area across the flow: left 20 and right 0 shift the children 10 to
    // the right.
    const float crossX = (padding.left - padding.right) / 2;
    const float crossY = (padding.bottom - padding.top) / 2;
    if (vertical) {
        float cursor = fitContent ? size.y / 2 - padding.top : top;
        // With height 200, no padding, spacing 10 and two items 50 high, total is 110, the cursor
        // starts at 100 - 45 = 55 and the centres land at 30 and -30.
        if (centered && !fitContent) {
            cursor -= (innerH - total) / 2;
        }
        for (Node* item : items) {
            item->position = {crossX, cursor - item->size.y / 2};
            cursor -= item->size.y + spacing.y;
        }
    } else {
        float cursor = fitContent ? -size.x / 2 + padding.left : left;
        if (centered && !fitContent) {
            cursor += (innerW - total) / 2;
        }
        for (Node* item : items) {
            item->position = {cursor + item->size.x / 2, crossY};
            cursor += item->size.x + spacing.x;
        }
    }
}

std::unique_ptr<Node> Layout::CloneSelf() const {
    return std::make_unique<Layout>(*this, CloneTag{});
}

}  // namespace quox
