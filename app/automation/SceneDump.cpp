/*
 * Turns a scene into ordered JSON and writes it to a file. Write calls Build, which visits the
 * objects and appends what Describe returns for each. The placement comes from ObjectProbe, so the
 * dump reports the same rectangles that taps are aimed with.
 */
#include "app/automation/SceneDump.h"

#include <fstream>

#include "app/automation/ObjectProbe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Screen.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace app::automation {

nlohmann::ordered_json SceneDump::Describe(const engine::GameObject& object) {
    nlohmann::ordered_json out;
    out["name"] = object.name;
    out["path"] = object.Path();
    out["activeSelf"] = object.activeSelf();
    out["activeInHierarchy"] = object.activeInHierarchy();
    nlohmann::ordered_json components = nlohmann::ordered_json::array();
    // Components marked as destroyed can still be in the list, so they are left out.
    for (const auto& component : object.components())
        if (!component->IsDestroyed()) components.push_back(component->TypeName());
    out["components"] = std::move(components);

    // These keys appear only when the object itself has the component. Unlike ObjectProbe::Text, a
    // button's caption is not looked up here; it stands under the label's own entry.
    if (const auto* label = object.GetComponent<engine::Text>()) out["text"] = label->text;
    if (const auto* field = object.GetComponent<engine::InputField>()) out["inputText"] = field->text();
    if (const auto* toggle = object.GetComponent<engine::Toggle>()) out["isOn"] = toggle->isOn();
    if (const auto* slider = object.GetComponent<engine::Slider>()) out["value"] = slider->value();

    // An object gets either screenRect or position, never both, so a reader can tell the two kinds
    // apart by the key.
    if (auto rect = ObjectProbe::ScreenRect(object)) {
        out["screenRect"] = {{"x", rect->x}, {"y", rect->y}, {"width", rect->width}, {"height", rect->height}};
    } else {
        const engine::Vector3 p = object.transform()->position();
        out["position"] = {p.x, p.y, p.z};
    }
    return out;
}

nlohmann::ordered_json SceneDump::Build(const engine::Scene& scene) {
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    // Returning true keeps the visit going to the next object.
    scene.Visit(true, [&](const engine::GameObject& object) {
        objects.push_back(Describe(object));
        return true;
    });
    // A braced list made up only of pairs that start with a string becomes a JSON object, not an
    // array.
    return {{"scene", scene.name()},
            {"buildIndex", scene.buildIndex()},
            {"screen", {{"width", engine::Screen::width()}, {"height", engine::Screen::height()}}},
            {"objects", std::move(objects)}};
}

engine::Result<void> SceneDump::Write(const engine::Scene& scene, const std::filesystem::path& file) {
    std::error_code ec;
    // The error code is not examined here: if the folder could not be made, opening the file fails
    // and reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return engine::Fail(engine::ErrorKind::Io, "cannot write " + file.string());
    // Replacement of invalid UTF-8 keeps a label with broken bytes from stopping the dump.
    out << Build(scene).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    // Closing flushes the buffered text, so a write error such as a full disk shows in the
    // stream's state before the check below.
    out.close();
    if (!out) return engine::Fail(engine::ErrorKind::Io, "writing " + file.string() + " failed");
    return engine::Ok();
}

}  // namespace app::automation
