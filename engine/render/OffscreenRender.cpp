/*
 * Forwards drawing to one process-wide function that starts out empty. Draw tests it first and
 * returns an error, because calling an empty std::function throws.
 */
#include "engine/render/OffscreenRender.h"

namespace engine {

namespace {
OffscreenRender::Drawer& CurrentDrawer() {
    static OffscreenRender::Drawer drawer;
    return drawer;
}
}  // namespace

void OffscreenRender::SetDrawer(Drawer drawer) { CurrentDrawer() = std::move(drawer); }

bool OffscreenRender::Available() { return static_cast<bool>(CurrentDrawer()); }

Result<void> OffscreenRender::Draw(const Camera& camera, RenderTexture& target, const GameObject* only) {
    if (!CurrentDrawer()) return Fail(ErrorKind::Unavailable, "this run has no renderer to draw pictures with");
    return CurrentDrawer()(camera, target, only);
}

}  // namespace engine
