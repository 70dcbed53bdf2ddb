/*
 * Builds a controller's parameter, layer and state tables and finds entries in them by hash. Names
 * pass through Animator::StringToHash, the same function the animator applies to names given by
 * scripts, so conditions, parameters and states meet on equal integers. Entries are appended, so
 * an index returned earlier keeps its meaning as more are added. A layer must be added before its
 * states, because each state's path hash takes in the layer's name at that moment.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/animation/Animator.h"

namespace engine {

namespace {

AnimatorController::Condition Make(AnimatorController::ConditionMode mode, std::string_view parameter, float threshold) {
    AnimatorController::Condition c;
    c.mode = mode;
    c.parameterHash = Animator::StringToHash(parameter);
    c.threshold = threshold;
    return c;
}

}  // namespace

AnimatorController::Condition AnimatorController::Condition::If(std::string_view parameter) {
    return Make(ConditionMode::If, parameter, 0);
}

AnimatorController::Condition AnimatorController::Condition::IfNot(std::string_view parameter) {
    return Make(ConditionMode::IfNot, parameter, 0);
}

AnimatorController::Condition AnimatorController::Condition::Greater(std::string_view parameter, float threshold) {
    return Make(ConditionMode::Greater, parameter, threshold);
}

AnimatorController::Condition AnimatorController::Condition::Less(std::string_view parameter, float threshold) {
    return Make(ConditionMode::Less, parameter, threshold);
}

int AnimatorController::AddParameter(std::string_view parameter, AnimatorControllerParameterType type, float defaultValue) {
    Parameter p;
    p.name = std::string(parameter);
    p.nameHash = Animator::StringToHash(parameter);
    p.type = type;
    // The default lands only in the field of its own type: 0.5 makes a Float start at 0.5 and a
    // Bool start true, while a Trigger ignores it.
    p.defaultFloat = type == AnimatorControllerParameterType::Float ? defaultValue : 0;
    p.defaultBool = type == AnimatorControllerParameterType::Bool && defaultValue != 0;
    parameters.push_back(std::move(p));
    return static_cast<int>(parameters.size()) - 1;
}

int AnimatorController::AddLayer(std::string_view layer, float defaultWeight) {
    Layer l;
    l.name = std::string(layer);
    l.defaultWeight = defaultWeight;
    layers.push_back(std::move(l));
    return static_cast<int>(layers.size()) - 1;
}

int AnimatorController::AddState(int layer, std::string_view state, std::vector<Motion> motions) {
    Layer& l = layers[static_cast<std::size_t>(layer)];
    State s;
    s.name = std::string(state);
    s.nameHash = Animator::StringToHash(state);
    s.fullPathHash = Animator::StringToHash(l.name + "." + s.name);
    s.motions = std::move(motions);
    // Growing this vector can move the states, so a reference taken from state() must be fetched
    // again afterwards.
    l.states.push_back(std::move(s));
    return static_cast<int>(l.states.size()) - 1;
}

// Scans in the order of adding, so when two states of a layer share a name, the short name finds
// the first.
int AnimatorController::FindState(int layer, int nameOrPathHash) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == nameOrPathHash || states[i].fullPathHash == nameOrPathHash) return static_cast<int>(i);
    return -1;
}

const AnimatorController::Parameter* AnimatorController::FindParameter(int nameHash) const {
    for (const Parameter& p : parameters)
        if (p.nameHash == nameHash) return &p;
    return nullptr;
}

}  // namespace engine
