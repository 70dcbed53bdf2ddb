#include "app/scenes/GameOpenAI.h"

#include "app/ProgramSettings.h"
#include "engine/core/GameObject.h"

namespace app {

Scripts::NPC::OpenAI* BuildGameOpenAI() {
    auto* client = engine::GameObject::Create("OpenAI")->AddComponent<Scripts::NPC::OpenAI>();
    ProgramSettings::Current().openai.ApplyTo(*client);
    ProgramSettings::Current().conversation.ApplyTo(*client);
    return client;
}

}  // namespace app
