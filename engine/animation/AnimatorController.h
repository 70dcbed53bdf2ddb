#pragma once
// The authored part of an animator: the bone names its clips pose, the parameters with their
// defaults, and the layers, each a state machine of named states (a clip, or clips blended along
// one float parameter) joined by transitions on conditions. Shared, read-only data once built:
// every animator that plays it keeps its own parameter values and playing states.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace engine {

enum class AnimatorControllerParameterType { Float, Bool, Trigger };

class AnimatorController {
public:
    struct Parameter {
        std::string name;
        int nameHash = 0;
        AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
        float defaultFloat = 0;
        bool defaultBool = false;
    };

    enum class ConditionMode { If, IfNot, Greater, Less };
    struct Condition {
        ConditionMode mode = ConditionMode::If;
        int parameterHash = 0;
        float threshold = 0;

        // A bool or trigger that is set (a trigger is used up by the transition it fires).
        static Condition If(std::string_view parameter);
        static Condition IfNot(std::string_view parameter);
        static Condition Greater(std::string_view parameter, float threshold);
        static Condition Less(std::string_view parameter, float threshold);
    };

    struct Transition {
        int destination = -1;  // state index in the same layer
        std::vector<Condition> conditions;
        // With an exit time the transition waits until the state has played that far
        // (normalised); a transition with neither conditions nor exit time never fires.
        bool hasExitTime = false;
        float exitTime = 1;
        float duration = 0.25f;  // seconds of cross-fade; 0 switches at once
        float offset = 0;        // normalised time the destination starts at
    };

    // One clip of a state; a state with several blends them by where its blend parameter lies
    // between the neighbouring thresholds.
    struct Motion {
        std::shared_ptr<const AnimationClip> clip;
        float threshold = 0;
    };

    struct State {
        std::string name;
        int nameHash = 0;
        int fullPathHash = 0;
        std::string tag;
        std::vector<Motion> motions;  // none: the state poses nothing (lower layers show through)
        int blendParameterHash = 0;
        float speed = 1;
        int speedParameterHash = 0;  // 0: none; else the float parameter multiplies the speed
        std::vector<Transition> transitions;
    };

    struct Layer {
        std::string name;
        float defaultWeight = 1;
        int defaultState = 0;
        std::vector<State> states;
        // Checked before the current state's own transitions, also during a cross-fade.
        std::vector<Transition> anyStateTransitions;
    };

    std::string name;
    std::vector<std::string> bones;
    std::vector<Parameter> parameters;
    std::vector<Layer> layers;

    // Building helpers; each returns the index of what it added.
    int AddParameter(std::string_view parameter, AnimatorControllerParameterType type, float defaultValue = 0);
    int AddLayer(std::string_view layer, float defaultWeight = 1);
    int AddState(int layer, std::string_view state, std::vector<Motion> motions = {});
    State& state(int layer, int index) { return layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(index)]; }

    // -1 when absent. A state is found by its name or its "Layer.State" path (or their hashes).
    int FindState(int layer, int nameOrPathHash) const;
    const Parameter* FindParameter(int nameHash) const;
};

}  // namespace engine
