#pragma once
// One answer of the walking grid's search: the way to walk as world points from the start to the
// end, or an error with the reason when there is none. It also says how much searching it took,
// which is what the benchmarks and the tests of the search read. Plain data, copied freely.
#include <string>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

struct Path {
    // The points to walk through, in order; empty when error is set.
    std::vector<Vector3> vectorPath;
    bool error = false;
    // Why there is no path, for the log; empty when there is one.
    std::string errorLog;
    // How many nodes the search took off its open list.
    int nodesExpanded = 0;

    // The length of the polyline through vectorPath.
    float GetTotalLength() const {
        float length = 0;
        for (std::size_t i = 1; i < vectorPath.size(); ++i) length += Vector3::Distance(vectorPath[i - 1], vectorPath[i]);
        return length;
    }
};

}  // namespace engine
