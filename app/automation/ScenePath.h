#pragma once
// Finds scene objects by the paths that automation scripts write. A path is object names
// separated by '/', starting at a root of the active scene ("Canvas/PanelQuest/btnOk"), or
// starting anywhere when it begins with "**/" ("**/btnOk", "**/PanelQuest/btnOk").
// Where several objects match, the first active one in hierarchy order wins; only when none is
// active does the first inactive match stand. So `tap` (which needs an active object) and
// `expect-inactive` (which needs every match to be inactive) both read the same answer.
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace app::automation {

class ScenePath {
public:
    // Succeeds when the path is well formed, otherwise says what is wrong with it.
    static engine::Result<void> Check(std::string_view path);

    // The object the path names in the scene, or why there is none (naming the part of the path
    // that was found and what lies below it).
    static engine::Result<engine::GameObject*> Resolve(const engine::Scene& scene, std::string_view path);
};

}  // namespace app::automation
