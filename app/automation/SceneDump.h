#pragma once
// The scene as JSON, for scripts that want to look at everything at once: every object in
// hierarchy order (inactive ones included) with its name, path, activation, component type
// names, the text of labels and text fields, toggle and slider values, and where it is (the
// screen rectangle of interface objects, the world position of the others).
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace app::automation {

class SceneDump {
public:
    // {"scene": name, "buildIndex": n, "screen": {"width", "height"}, "objects": [...]}.
    static nlohmann::ordered_json Build(const engine::Scene& scene);
    static nlohmann::ordered_json Describe(const engine::GameObject& object);
    // Writes Build(scene) to the file (its folder is made if missing).
    static engine::Result<void> Write(const engine::Scene& scene, const std::filesystem::path& file);
};

}  // namespace app::automation
