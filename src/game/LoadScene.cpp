/*
 * Requests scene 1 when the component starts, ignoring the result.
 */
#include "src/game/LoadScene.h"

#include "engine/core/SceneManager.h"

void LoadScene::Start() { engine::SceneManager::Load(1); }
