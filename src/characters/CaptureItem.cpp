/*
 * Polls for the key each frame, then takes the picture and marks the item in that order, using one
 * time-based name for both so they can be matched.
 */
#include "src/characters/CaptureItem.h"

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/ScreenCapture.h"
#include "engine/resources/Paths.h"
#include "src/world/ObjectItem.h"

void CaptureItem::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::C)) return;
    engine::Transform* parent = itemParent.get();
    // Checked before the capture, so no picture is taken without an item to mark.
    if (!parent || parent->childCount() == 0) return;
    // The file name is the moment alone, so nothing from outside ever picks the path.
    const std::string name = engine::Clock::FormatLocal(engine::Clock::Now(), "%m%d%Y%H%M%S");
    const std::filesystem::path file = engine::Paths::PicturesDir() / (name + ".png");
    // A reported failure returns before the marking, which keeps the item from carrying the name
    // of a failed picture.
    if (engine::Result<void> shot = engine::ScreenCapture::CaptureScreenshot(file); !shot) {
        engine::LogError("CaptureItem: no picture of the item was taken: " + shot.error().text);
        return;
    }
    auto* item = parent->GetChild(0)->gameObject()->AddComponent<Scripts::World::ObjectItem>();
    item->itemIndex = name;
    engine::Log("capture item " + name);
}
