#pragma once
// Plays a controller on the model it sits on: keeps the parameter values scripts set (by name or
// by name hash), runs each layer's state machine, mixes the clips of the playing states by their
// weights, layer over layer, puts the pose on the model's bones (found by name below it) and
// reports the clips' events. Advanced once a frame after Update by the application's
// AnimatorSystem. Without a controller it only keeps parameters.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/animation/AnimationEvent.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/Pose.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/GameObject.h"

namespace engine {

class Animator : public Cloneable<Animator> {
public:
    // The same name always gives the same id, in every run, so ids can be computed once.
    static int StringToHash(std::string_view name);

    // Replaces the controller: every layer goes to its default state; parameters already set
    // keep their values, those not yet set take the controller's defaults.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }

    // Parameters. One that was never set (and has no default in the controller) reads 0 / false.
    // Setting a parameter the controller declares with another type is refused with a warning;
    // undeclared parameters are kept with the type they were set with.
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int id) const;
    void SetFloat(std::string_view name, float value) { SetValue(StringToHash(name), name, Kind::Float, value); }
    void SetFloat(int id, float value) { SetValue(id, {}, Kind::Float, value); }
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;
    void SetBool(std::string_view name, bool value) { SetValue(StringToHash(name), name, Kind::Bool, value ? 1.0f : 0.0f); }
    void SetBool(int id, bool value) { SetValue(id, {}, Kind::Bool, value ? 1.0f : 0.0f); }
    // A trigger stays set until a transition that tests it fires (which uses it up) or it is reset.
    void SetTrigger(std::string_view name) { SetValue(StringToHash(name), name, Kind::Trigger, 1.0f); }
    void SetTrigger(int id) { SetValue(id, {}, Kind::Trigger, 1.0f); }
    void ResetTrigger(std::string_view name) { SetValue(StringToHash(name), name, Kind::Trigger, 0.0f); }
    void ResetTrigger(int id) { SetValue(id, {}, Kind::Trigger, 0.0f); }

    // Layers and states. Play switches at once (no cross-fade) and is seen by the next
    // GetCurrentAnimatorStateInfo; layer -1 means the first layer that has the state. A state
    // name no layer has is logged and changes nothing.
    int layerCount() const;
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view layerName) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state being faded to; empty when the layer is not in a cross-fade.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    bool HasState(int layer, int stateHash) const;
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    void Play(int stateHash, int layer = -1, float normalizedTime = 0);

    // Playback speed of every layer (1: as authored).
    float speed = 1;

    Event<const AnimationEvent&> onAnimationEvent;

    // One step of the state machines and the pose; the AnimatorSystem calls it with the frame's
    // game time. Exposed for tools that pose a model outside the frame loop.
    void Advance(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    using Kind = AnimatorControllerParameterType;
    struct Value {
        Kind kind = Kind::Float;
        float number = 0;
        std::string name;  // empty when only ever set by id
    };
    struct Playing {
        int state = -1;
        float time = 0;  // normalised
        bool fresh = true;  // not advanced since it started: events at its very start still fire
    };
    struct LayerRun {
        Playing current;
        Playing next;  // state -1: no cross-fade
        float fadeElapsed = 0;
        float fadeDuration = 0;
        float weight = 1;
    };
    struct PendingEvent {
        std::string functionName;
        float weight;
    };

    void SetValue(int id, std::string_view name, Kind kind, float value);
    const Value* Find(int id) const;
    void ResetLayers();
    void BindBones();
    bool ConditionsHold(const AnimatorController::Transition& t, const Playing& from) const;
    void ConsumeTriggers(const AnimatorController::Transition& t);
    void Start(LayerRun& run, const AnimatorController::Transition& t);
    void CheckTransitions(int layer, LayerRun& run);
    void Step(int layer, LayerRun& run, float deltaTime, std::vector<PendingEvent>& events);
    void AdvancePlaying(const AnimatorController::State& state, Playing& playing, float weight, float deltaTime,
                        std::vector<PendingEvent>& events) const;
    std::vector<float> MotionWeights(const AnimatorController::State& state) const;
    float StateLength(const AnimatorController::State& state, const std::vector<float>& weights) const;
    void AddState(const AnimatorController::State& state, const Playing& playing, float weight, Pose& sample,
                  std::vector<float>& coverage, std::vector<Quaternion>& rotations, std::vector<Vector3>& offsets) const;
    void ApplyPose();
    AnimatorStateInfo Info(int layer, const Playing& playing) const;
    const AnimatorController::State* StateAt(int layer, int state) const;
    bool HasStateAnywhere(std::string_view stateName, int layer) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::unordered_map<int, Value> values_;
    std::vector<LayerRun> layers_;
    std::vector<Ref<Transform>> bones_;
    std::vector<Vector3> restPositions_;
    std::vector<Quaternion> restRotations_;
    bool bound_ = false;
};

}  // namespace engine
