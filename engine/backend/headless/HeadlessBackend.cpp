/*
 * Clears the input state, then registers a first-in-phase step that begins each input frame with
 * unscaled time; the destructor removes that step.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {

HeadlessBackend::HeadlessBackend(Application& app) : app_(app) {
    Input::Reset();
    inputSystem_ = app_.AddSystem(FramePhase::Input, [] { Input::BeginFrame(Time::unscaledDeltaTime()); }, system_order::kFirst);
}

HeadlessBackend::~HeadlessBackend() { app_.RemoveSystem(inputSystem_); }

}  // namespace engine
