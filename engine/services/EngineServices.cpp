#include "engine/services/EngineServices.h"

#include <memory>

#include "engine/animation/AnimatorSystem.h"
#include "engine/core/Application.h"
#include "engine/net/NetworkThread.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenManager.h"

namespace engine {

void AddEngineServices(Application& app) {
    auto network = std::make_shared<NetworkThread>();
    app.AddService(network);
    // A transfer keeps a weak hold on its thread only, but the thread is joined here in any case,
    // so no transfer runs on once the application is going away.
    app.AddSystem(FramePhase::Shutdown, [weak = std::weak_ptr<NetworkThread>(network)] {
        if (auto running = weak.lock()) running->Shutdown();
    });
    app.AddService(std::make_shared<PhysicsWorld>(app));
    app.AddService(std::make_shared<TweenManager>(app));
    app.AddService(std::make_shared<AnimatorSystem>(app));
}

}  // namespace engine
