#pragma once
// The completion and picture client of scene 1: the OpenAI component, set up from the program's
// "openai" settings (the defaults when no program runs).
#include "src/conversation/OpenAI.h"

namespace app {

Scripts::NPC::OpenAI* BuildGameOpenAI();

}  // namespace app
