#include "platform/RecordingRenderer.h"

namespace quox {

// Each call is built in place: a braced temporary of the whole record trips GCC 12's
// maybe-uninitialized check on the moved empty strings at -O3 (a false positive).
RecordedDraw& RecordingRenderer::Record(EDrawCall kind) {
    RecordedDraw& call = _calls.emplace_back();
    call.kind = kind;
    return call;
}

void RecordingRenderer::DrawSprite(const SpriteDraw& d) {
    Record(EDrawCall::Sprite).sprite = d;
}

void RecordingRenderer::DrawText(const TextDraw& d) {
    Record(EDrawCall::Text).text = d;
}

void RecordingRenderer::PushClip(const Rect& r) {
    Record(EDrawCall::PushClip).clip = r;
}

void RecordingRenderer::PopClip() {
    Record(EDrawCall::PopClip);
}

std::vector<std::string> RecordingRenderer::Labels() const {
    std::vector<std::string> labels;
    labels.reserve(_calls.size());
    for (const RecordedDraw& c : _calls) {
        switch (c.kind) {
            case EDrawCall::Sprite:
                labels.push_back(c.sprite.sprite.empty() ? "rect" : c.sprite.sprite);
                break;
            case EDrawCall::Text:
                labels.push_back(c.text.text);
                break;
            case EDrawCall::PushClip:
                labels.push_back("push");
                break;
            case EDrawCall::PopClip:
                labels.push_back("pop");
                break;
        }
    }
    return labels;
}

}  // namespace quox
