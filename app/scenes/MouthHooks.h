#pragma once
// The automation entry point of the characters' faces: "mouth shut" fails unless every active
// character's mouth is closed, "mouth open" unless one is open, and "mouth changed" unless one
// has another shape than at the previous "mouth" line ("mouth shut-or-open" only looks). Owns
// nothing but its registration and the shapes it saw last.
#include <vector>

#include "engine/core/Behaviour.h"

namespace app {

class MouthHooks : public engine::Cloneable<MouthHooks> {
public:
    static constexpr const char* kMouth = "mouth";

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace app
