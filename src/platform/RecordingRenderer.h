#pragma once
// A renderer that records its calls, for tests of what is drawn and in which order.

#include <string>
#include <vector>

#include "platform/Renderer.h"

namespace quox {

enum class EDrawCall { Sprite = 0, Text = 1, PushClip = 2, PopClip = 3 };

struct RecordedDraw {
    EDrawCall kind = EDrawCall::Sprite;
    SpriteDraw sprite;  // for Sprite
    TextDraw text;      // for Text
    Rect clip;          // for PushClip
};

class RecordingRenderer final : public IRenderer {
public:
    void DrawSprite(const SpriteDraw& d) override;
    void DrawText(const TextDraw& d) override;
    void PushClip(const Rect& r) override;
    void PopClip() override;

    const std::vector<RecordedDraw>& Calls() const { return _calls; }
    // One word per call: the sprite name ("rect" when unnamed), the text, "push" or "pop".
    std::vector<std::string> Labels() const;
    void Clear() { _calls.clear(); }

private:
    RecordedDraw& Record(EDrawCall kind);

    std::vector<RecordedDraw> _calls;
};

}  // namespace quox
