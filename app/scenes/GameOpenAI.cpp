/*
 * Creates the scene's OpenAI object and applies completion settings, then conversation settings,
 * before handing back its component.
 */
#include "app/scenes/GameOpenAI.h"

#include "engine/core/GameObject.h"

namespace app {

Scripts::NPC::OpenAI* BuildGameOpenAI(const GameServices& services) {
    auto* client = engine::GameObject::Create("OpenAI")->AddComponent<Scripts::NPC::OpenAI>();
    services.completion.ApplyTo(*client);
    services.conversation.ApplyTo(*client);
    return client;
}

}  // namespace app
