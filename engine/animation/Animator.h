#pragma once
// The animation state of a model as the game drives it: named parameters that scripts set and
// the model's clips read. Only boolean parameters exist so far (the talk animation's "Talk");
// the clips and their blending come with character movement. It owns its parameter values.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace engine {

class Animator : public Cloneable<Animator> {
public:
    // A parameter that was never set reads false.
    bool GetBool(std::string_view name) const;
    void SetBool(std::string_view name, bool value);


private:
    std::map<std::string, bool, std::less<>> bools_;
};

}  // namespace engine
