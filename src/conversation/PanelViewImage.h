#pragma once
// The full-screen picture viewer: shows a picture from a chat bubble, and saves it to the device's
// gallery once per opening. The notice after a save tells what the save really did. It owns
// nothing; the animated rectangle, the picture and the save button are scene objects.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace platform::device {
class Gallery;
}

namespace Scripts::UI {

class PanelViewImage : public engine::Cloneable<PanelViewImage> {
public:
    static constexpr float kDuration = 0.5f;
    static constexpr const char* kAlbum = "AI";
    static constexpr const char* kSavedText = "The image has been saved to the device.";
    static constexpr const char* kNotSavedText = "The image could not be saved.";

    // Scene settings.
    engine::Ref<engine::RectTransform> rectUI;
    engine::Ref<engine::Button> btnSaveImage;
    engine::Ref<engine::Image> imageContent;
    // The gallery the scene was built with; the current one when none was given.
    platform::device::Gallery* gallery = nullptr;

    // Shows the picture and the save button, and opens the panel from a vertical line. Opening
    // while open replaces the picture and starts the opening again.
    void OpenImage(std::shared_ptr<engine::Sprite> sprite);
    // Folds the panel to a vertical line, then hides it.
    void Close();
    // Saves the shown picture into the gallery's "AI" album. Only a save that worked hides the
    // save button; a failed one is logged, said in the question panel and may be tried again.
    void SaveImage();

    // A texture of exactly the sprite's pixels: the sprite's own texture when the sprite is as
    // wide as it, else a copy of the sprite's block (the sprite's texture when copying fails).
    static std::shared_ptr<engine::Texture2D> ConvertSpriteToTexture(const engine::Sprite& sprite);
    // "AI-" + local time as MMddyyyyHHmmss + ".jpg".
    static std::string FileName(engine::Clock::TimePoint when);

private:
    void Notify(const char* text);
};

}  // namespace Scripts::UI
