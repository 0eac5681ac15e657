#pragma once
// The run of the light around the eight slots: a first lap at one slot per 0.1 s, then a
// second lap from slot 0 whose steps grow longer by 0.1 s ÷ target after each slot until
// the target is lit; it stays lit and the prize is announced 0.8 s later. The pointer in the
// middle follows the light, easing out into each slot over the step.

namespace quox {

class WinPhoneSpin {
public:
    static constexpr int Slots = 8;
    static constexpr float StepDelay = 0.1f;
    static constexpr float AnnounceDelay = 0.8f;
    static constexpr float SlotAngle = 360.0f / Slots;

    // Starts a run that ends on slot target (0–7).
    void Start(int target);
    // Advances by dt; true in the step the announcement is due (once per run).
    bool Step(float dt);

    bool Running() const { return _running; }
    // The slot lit now (−1 before a run).
    int Lit() const { return _lit; }
    // True once the target is lit and the light stands still.
    bool Landed() const { return _landed; }
    // The pointer's turn in degrees clockwise from slot 0, growing over the run.
    float PointerAngle() const;

private:
    void Advance();

    bool _running = false;
    bool _landed = false;
    int _target = 0;
    int _lit = -1;
    int _steps = 0;            // slots lit so far in this run
    float _delay = StepDelay;  // how long the lit slot stays lit
    float _elapsed = 0;        // time the lit slot has been lit
};

}  // namespace quox
