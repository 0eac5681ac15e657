#pragma once
// A handle on a game-server request in flight.

namespace quox {

class IRequest {
public:
    virtual ~IRequest() = default;
    // Gives the request up: none of its callbacks runs and no error is queued.
    virtual void Cancel() = 0;
};

}  // namespace quox
