#pragma once
// The services every application of the game has, made in this order, each hooked into the
// frame where its system order says (engine/core/Application.h):
//  1. the network thread: web requests; its thread starts with the first transfer and is
//     joined first thing when the application shuts down
//  2. the physics world: synced and stepped in every fixed step
//  3. the tweens: advanced in Update (system_order::kTweens)
//  4. the animator: poses in Update after the tweens (system_order::kAnimation)
// The program and the tests' engine fixture call this right after making the application;
// the services go in the reverse order when it shuts down, before its scenes are unloaded.
namespace engine {

class Application;

void AddEngineServices(Application& app);

}  // namespace engine
