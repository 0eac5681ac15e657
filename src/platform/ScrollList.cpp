/*
 * Lays out the active children of the Content node in a line and scrolls by moving Content inside
 * the clipping viewport. Rebuild does the geometry: it measures the rows, clamps the offset to the
 * new length, then places Content and each row. Dragging and ScrollToIndex both end in
 * SetScrollOffset, which runs Rebuild around its own clamp, and the layout pass calls Rebuild
 * directly. Positions are centre based with y pointing up, hence the half sizes.
 */
#include "platform/ScrollList.h"

#include <algorithm>

namespace quox {

ScrollList::ScrollList(std::string name) : Node(std::move(name)) {
    raycastTarget = true;
    clipChildren = true;
    Add<Node>("Content");
}

ScrollList::ScrollList(const ScrollList& other, CloneTag tag)
    : Node(other, tag),
      direction(other.direction),
      spacing(other.spacing),
      padding(other.padding),
      scrollable(other.scrollable),
      _offset(other._offset),
      _contentLength(other._contentLength) {}

Node* ScrollList::Content() const {
    return FindChild("Content");
}

float ScrollList::MaxScroll() const {
    const float view = direction == EScrollDirection::Vertical ? size.y : size.x;
    return std::max(0.0f, _contentLength - view);
}

void ScrollList::SetScrollOffset(float offset) {
    // The first Rebuild refreshes _contentLength so that MaxScroll is current for the clamp; the
    // second moves the content to the new offset.
    Rebuild();
    _offset = std::clamp(offset, 0.0f, MaxScroll());
    Rebuild();
}

void ScrollList::ScrollToIndex(int index) {
    Node* content = Content();
    if (content == nullptr || index < 0) {
        return;
    }
    Rebuild();
    const bool vertical = direction == EScrollDirection::Vertical;
    // Sums what lies before the wanted row. With padding.top 10, rows 50 high and spacing 5, index
    // 2 starts at 10 + 55 + 55 = 120.
    float start = vertical ? padding.top : padding.left;
    int i = 0;
    for (const auto& child : content->Children()) {
        if (!child->ActiveSelf() || child->IsDestroyed()) {
            continue;
        }
        if (i == index) {
            SetScrollOffset(start);
            return;
        }
        start += (vertical ? child->size.y : child->size.x) + spacing;
        ++i;
    }
}

void ScrollList::Rebuild() {
    Node* content = Content();
    if (content == nullptr) {
        _contentLength = 0;
        return;
    }
    const bool vertical = direction == EScrollDirection::Vertical;
    float length = vertical ? padding.top + padding.bottom : padding.left + padding.right;
    int rows = 0;
    for (const auto& child : content->Children()) {
        if (child->ActiveSelf() && !child->IsDestroyed()) {
            length += vertical ? child->size.y : child->size.x;
            ++rows;
        }
    }
    if (rows > 1) {
        length += spacing * static_cast<float>(rows - 1);
    }
    _contentLength = length;
    // Pulls the offset back when the content shrinks: view 100 and offset 200 with the length down
    // from 300 to 250 gives 150.
    _offset = std::clamp(_offset, 0.0f, MaxScroll());

    // The content hangs from the viewport's top (left edge), moved by the offset.
    if (vertical) {
        content->size = {size.x, length};
        // With view 100 and length 300, offset 0 puts the centre at -100, so the content's top
        // edge is at 50, the viewport's top.
        content->position = {0, size.y / 2 - length / 2 + _offset};
    } else {
        content->size = {length, size.y};
        content->position = {-size.x / 2 + length / 2 - _offset, 0};
    }
    float cursor = vertical ? length / 2 - padding.top : -length / 2 + padding.left;
    // Unequal side padding moves the rows off centre: left 20 and right 10 shift a column by 5.
    const float crossShift =
        vertical ? (padding.left - padding.right) / 2 : (padding.bottom - padding.top) / 2;
    for (const auto& child : content->Children()) {
        if (!child->ActiveSelf() || child->IsDestroyed()) {
            continue;
        }
        if (vertical) {
            child->position = {crossShift, cursor - child->size.y / 2};
            cursor -= child->size.y + spacing;
        } else {
            child->position = {cursor + child->size.x / 2, crossShift};
            cursor += child->size.x + spacing;
        }
    }
}

void ScrollList::OnDrag(const PointerEvent& e) {
    Node::OnDrag(e);
    if (!scrollable) {
        return;
    }
    // Dragging up (vertical) or left (horizontal) shows what lies further down the list.
    const float step = direction == EScrollDirection::Vertical ? e.delta.y : -e.delta.x;
    // The pointer moves in world units and the offset is in local ones, so a scaled list divides
    // by its scale to keep pace with the finger.
    const float scale = direction == EScrollDirection::Vertical ? WorldScale().y : WorldScale().x;
    SetScrollOffset(_offset + (scale != 0 ? step / scale : 0));
}

std::unique_ptr<Node> ScrollList::CloneSelf() const {
    return std::make_unique<ScrollList>(*this, CloneTag{});
}

}  // namespace quox
