#pragma once
// The completion and picture client of scene 1: the OpenAI component, set up from the "openai"
// and "conversation" settings the scene was built with.
#include "app/scenes/GameServices.h"
#include "src/conversation/OpenAI.h"

namespace app {

Scripts::NPC::OpenAI* BuildGameOpenAI(const GameServices& services);

}  // namespace app
