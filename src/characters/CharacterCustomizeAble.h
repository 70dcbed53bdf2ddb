#pragma once
// The appearance catalogue that character records index: skin colours, hair styles and outfits.
// Authored with the scene (app/assets builds it in code) and shared, never copied, by everyone who
// reads it: the character creator and every character model.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "src/characters/CharacterBodyObject.h"

namespace Scripts::Data {

class CharacterCustomizeAble {
public:
    // Indexed by CharacterData::skinIndex.
    std::vector<engine::Color> skinColors;
    // Indexed by CharacterData::hairIndex: template objects, each carrying one skinned mesh whose
    // mesh and materials a character's hair takes over.
    std::vector<engine::Ref<engine::GameObject>> hairObjects;
    // Indexed by CharacterData::bodyIndex.
    std::vector<CharacterBodyObject> bodyObjects;
};

}  // namespace Scripts::Data
