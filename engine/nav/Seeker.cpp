/*
 * Runs the grid search inside the call and turns a missing grid into the same kind of error path
 * that a failed search gives, so the log, the callback and the follower need no separate case.
 */
#include "engine/nav/Seeker.h"

#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/nav/AIPath.h"
#include "engine/nav/GridGraph.h"

namespace engine {

void Seeker::StartPath(const Vector3& start, const Vector3& end, std::function<void(const Path&)> done) {
    const GridGraph* graph = GridGraph::active();
    Path path;
    if (graph) {
        path = graph->FindPath(start, end);
    } else {
        path.error = true;
        path.errorLog = "no walking grid is live";
    }
    if (path.error) {
        std::ostringstream line;
        line << "Seeker: " << gameObject()->name << " found no path from " << start << " to " << end << ": "
             << path.errorLog;
        Log(line.str());
    }
    // Stored before the callback runs, so a callback that reads lastPath() sees this result,
    // errors included.
    lastPath_ = path;
    // The callback may destroy this object or its follower; neither is touched once gone.
    const Ref<Seeker> self(this);
    if (done) done(path);
    if (!self) return;
    if (AIPath* follower = GetComponent<AIPath>()) follower->SetPath(path);
}

}  // namespace engine
