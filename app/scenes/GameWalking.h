#pragma once
// Walking and direct control in scene 1. The character template gets its capsule, the path
// requester and follower, the tap-to-walk movement, the third-person controller with its camera
// target, the control input, the rigid-body push, the emotes and the chat pause; every character
// made from it walks. Over the game menu: the "Steer" toggle among the character controls, and
// the sticks, jump and sprint buttons shown while a character is steered.
#include <vector>

#include "app/scenes/UiKit.h"
#include "engine/core/GameObject.h"
#include "src/characters/CameraController.h"
#include "src/characters/PlayerCustomize.h"
#include "src/world/ObjectItem.h"

namespace app {

// Characters stand on the Ignore Raycast layer: taps and the walking grid's ground probes see
// the floor through them, and their own capsules never count as ground.
constexpr int kCharacterLayer = 2;

// Loose bodies the characters push about: on a layer of their own, so they are neither ground
// to stand on nor part of the walking grid.
constexpr int kToyLayer = 9;

void AddWalking(Scripts::Player::PlayerCustomize* characterTemplate);
// A ball on the floor of every room template, in the first clear spot away from the furniture
// and the middle (where characters stand), for the characters to shove about.
void AddToys(const std::vector<Scripts::World::ObjectItem*>& roomTemplates);
void BuildDirectControls(const UiKit& ui, Scripts::UI::Controller::CameraController* rig, engine::GameObject* gameMenu);

}  // namespace app
