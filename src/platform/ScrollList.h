#pragma once
// A scrolling list: a viewport (this node, clipping its children) holding a "Content"
// child whose active children are laid out in a column (or a row) with spacing and
// padding. Dragging scrolls, clamped to the content; taps still reach buttons in rows.

#include <memory>
#include <string>

#include "platform/Node.h"

namespace quox {

enum class EScrollDirection { Vertical = 0, Horizontal = 1 };

class ScrollList : public Node {
public:
    // Creates the viewport with its "Content" child.
    explicit ScrollList(std::string name = "ScrollList");
    ScrollList(const ScrollList& other, CloneTag tag);

    EScrollDirection direction = EScrollDirection::Vertical;
    float spacing = 0;  // between rows
    Padding padding;    // inside the content, around the rows
    bool scrollable = true;  // false: drags do not scroll (taps still reach the rows)

    // The "Content" child (none if it was removed).
    Node* Content() const;
    // Distance scrolled from the top (vertical) or the left (horizontal), 0..MaxScroll().
    float ScrollOffset() const { return _offset; }
    // Scrolls to offset, clamped.
    void SetScrollOffset(float offset);
    // Largest offset: content length minus viewport length, at least 0.
    float MaxScroll() const;
    void ScrollToTop() { SetScrollOffset(0); }
    // Scrolls so that the row at index (among the active rows) starts at the viewport's
    // top (left), clamped; nothing for an index out of range.
    void ScrollToIndex(int index);
    // Places the rows and the content now (also done every frame in the layout pass).
    void Rebuild();
    // Length of the content along the scroll direction (after the last Rebuild).
    float ContentLength() const { return _contentLength; }

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    void OnLayout() override { Rebuild(); }
    bool TakesDrag() const override { return true; }
    void OnDrag(const PointerEvent& e) override;

private:
    float _offset = 0;
    float _contentLength = 0;
};

}  // namespace quox
