/*
 * Forwards a screenshot request to one stored callback and returns its result unchanged; an empty
 * callback means capture is off, so SetWriter with an empty Writer withdraws it again.
 */
#include "engine/render/ScreenCapture.h"

namespace engine {

namespace {
ScreenCapture::Writer& CurrentWriter() {
    static ScreenCapture::Writer writer;
    return writer;
}
}  // namespace

void ScreenCapture::SetWriter(Writer writer) { CurrentWriter() = std::move(writer); }

bool ScreenCapture::Available() { return static_cast<bool>(CurrentWriter()); }

Result<void> ScreenCapture::CaptureScreenshot(const std::filesystem::path& file) {
    if (!CurrentWriter()) return Fail(ErrorKind::Unavailable, "this run draws no frames to take a screenshot of");
    return CurrentWriter()(file);
}

}  // namespace engine
