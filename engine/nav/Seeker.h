#pragma once
// Asks the live walking grid for paths on behalf of its object: the answer is delivered within
// the same call, to the caller's callback and then to the path follower (AIPath) on the same
// object, which starts walking it. Keeps the last path it found; owns nothing else.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/nav/Path.h"

namespace engine {

class Seeker : public Cloneable<Seeker> {
public:
    // Searches GridGraph::active() from start to end. A failed search (no live grid, no way
    // there) is delivered as an error path and logged; the follower then stands still rather
    // than keep walking towards where it was sent before.
    void StartPath(const Vector3& start, const Vector3& end, std::function<void(const Path&)> done = {});

    // The path of the last StartPath; an empty one before any.
    const Path& lastPath() const { return lastPath_; }

private:
    Path lastPath_;
};

}  // namespace engine
