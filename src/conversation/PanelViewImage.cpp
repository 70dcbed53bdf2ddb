/*
 * Unfolds and folds a picture panel by animating the x scale of one rectangle, and saves the shown
 * sprite to a gallery. Opening and closing work on the same rectangle, so each stops the tween
 * still running there before starting its own. Saving takes the sprite the image holds at that
 * moment, cuts its block out of the texture and names the file by the local clock. A successful
 * save hides the button, and the next opening brings it back.
 */
#include "src/conversation/PanelViewImage.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "platform/device/Gallery.h"
#include "src/ui/PanelQuest.h"

namespace Scripts::UI {

using engine::Tweens;
using engine::Vector3;

void PanelViewImage::OpenImage(std::shared_ptr<engine::Sprite> sprite) {
    if (engine::Image* image = imageContent.get()) {
        image->sprite = std::move(sprite);
        image->transform()->SetLocalScale(Vector3::one);
    }
    gameObject()->SetActive(true);
    if (engine::RectTransform* rect = rectUI.get()) {
        // A close still running must not hide the panel just opened.
        Tweens::Kill(rect, false);
        // Width restarts at 0 with full height; otherwise a panel reopened in mid-fold would grow
        // from whatever width the stopped tween had left.
        rect->SetLocalScale(Vector3(0, 1, 1));
        Tweens::LocalScaleX(rect, 1.0f, kDuration)->SetEase(engine::Ease::OutQuint);
    }
    if (btnSaveImage) btnSaveImage->gameObject()->SetActive(true);
}

void PanelViewImage::Close() {
    engine::RectTransform* rect = rectUI.get();
    // Without a rectangle there is no tween whose end could hide the panel, so it is hidden at
    // once.
    if (!rect) {
        gameObject()->SetActive(false);
        return;
    }
    Tweens::Kill(rect, false);
    // The callback runs when the fold ends, up to half a second later, so it captures a reference
    // to the panel that it can test, not this object.
    engine::Ref<engine::GameObject> panel = gameObject();
    Tweens::LocalScaleX(rect, 0.0f, kDuration)->SetEase(engine::Ease::OutQuint).OnComplete([panel] {
        if (panel) panel->SetActive(false);
    });
}

void PanelViewImage::SaveImage() {
    engine::Image* image = imageContent.get();
    // The order matters: each test guards the dereference in the next one.
    if (!image || !image->sprite || !image->sprite->texture()) {
        engine::LogWarning("PanelViewImage: there is no picture to save");
        return;
    }
    // The texture was checked above, and the conversion returns either that texture or a new one,
    // so the result can be dereferenced below.
    std::shared_ptr<engine::Texture2D> texture = ConvertSpriteToTexture(*image->sprite);
    const std::string fileName = FileName(engine::Clock::Now());
    // Both choices may be null; that case becomes an Unavailable error and takes the same path as
    // a failed save.
    platform::device::Gallery* into = gallery ? gallery : platform::device::Gallery::Current();
    engine::Result<std::filesystem::path> saved =
        into ? into->SaveImage(*texture, kAlbum, fileName)
                : engine::Result<std::filesystem::path>(
                      engine::Fail(engine::ErrorKind::Unavailable, "this device has no picture gallery"));
    if (!saved) {
        // The button stays: the player may free some space or grant access and try again.
        engine::LogError("PanelViewImage: " + fileName + " was not saved: " + saved.error().text);
        Notify(kNotSavedText);
        return;
    }
    engine::Log("PanelViewImage: picture saved to " + saved->string());
    if (btnSaveImage) btnSaveImage->gameObject()->SetActive(false);
    Notify(kSavedText);
}

// Without a question panel in the scene the notice is dropped, and the log line is the only trace.
void PanelViewImage::Notify(const char* text) {
    if (PanelQuest* quest = PanelQuest::instance.get()) quest->SetNewQuest(text, false, "OK");
}

std::shared_ptr<engine::Texture2D> PanelViewImage::ConvertSpriteToTexture(const engine::Sprite& sprite) {
    const std::shared_ptr<engine::Texture2D>& source = sprite.texture();
    const engine::Rect& rect = sprite.rect();
    if (!source || rect.width == static_cast<float>(source->width())) return source;
    // The new texture is the rectangle's size cut down, the block read its size rounded up; when
    // they differ the block does not fit and the sprite's own texture is the answer.
    const int width = static_cast<int>(rect.width);
    const int height = static_cast<int>(rect.height);
    const int x = static_cast<int>(std::ceil(rect.x));
    const int y = static_cast<int>(std::ceil(rect.y));
    const int blockWidth = static_cast<int>(std::ceil(rect.width));
    const int blockHeight = static_cast<int>(std::ceil(rect.height));
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + blockWidth > source->width() ||
        y + blockHeight > source->height())
        return source;
    // A width of 32.5 gives 32 and 33, so the source is returned; 32.0 gives 32 twice and the copy
    // goes ahead.
    if (blockWidth != width || blockHeight != height) return source;
    const std::vector<engine::Color32> all = source->GetPixels32();
    std::vector<engine::Color32> block;
    block.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        // Rows lie one after another at the full source width. With a source 100 wide, x 10 and y
        // 5, row 2 starts at (5 + 2) * 100 + 10 = 710.
        const auto first = all.begin() + (static_cast<std::ptrdiff_t>(y + row) * source->width() + x);
        block.insert(block.end(), first, first + width);
    }
    auto copy = std::make_shared<engine::Texture2D>(width, height);
    if (!copy->SetPixels32(block)) return source;
    copy->name = source->name;
    copy->Apply();
    return copy;
}

std::string PanelViewImage::FileName(engine::Clock::TimePoint when) {
    return "AI-" + engine::Clock::FormatLocal(when, "%m%d%Y%H%M%S") + ".jpg";
}

}  // namespace Scripts::UI
