/*
 * Plays the states of an AnimatorController on a character's bones, blending clips, cross-fades
 * and layers. Advance drives it: it binds the bones on first use, runs Step for each layer to take
 * transitions, move time and gather events, then writes the pose and at last reports the events. A
 * layer has a current state and, during a cross-fade, a next one; their times count passes through
 * the state, not seconds. Play and the parameter setters only change this stored state, and the
 * next Advance shows the result. Parameters may be set before a controller is, but layers exist
 * only with one.
 */
#include "engine/animation/Animator.h"

#include <cmath>

#include "engine/animation/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {

using Controller = AnimatorController;

const char* KindName(AnimatorControllerParameterType kind) {
    switch (kind) {
        case AnimatorControllerParameterType::Float: return "float";
        case AnimatorControllerParameterType::Bool: return "bool";
        case AnimatorControllerParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Bools and triggers are both stored as 0 or nonzero and may be set and read as each other; floats
// stay apart.
bool IsFlag(AnimatorControllerParameterType kind) { return kind != AnimatorControllerParameterType::Float; }

// Depth-first, parent before children, like every other search of the hierarchy.
Transform* FindBelow(Transform* t, std::string_view name) {
    // The starting transform itself is not compared. With duplicate names, the first one met in
    // this order wins.
    for (int i = 0; i < t->childCount(); ++i) {
        Transform* child = t->GetChild(i);
        if (child->gameObject()->name == name) return child;
        if (Transform* found = FindBelow(child, name)) return found;
    }
    return nullptr;
}

// The sign is what AddState needs: negative means the two quaternions lie on opposite halves of
// the sphere.
float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

}  // namespace

int Animator::StringToHash(std::string_view name) {
    // FNV-1a: stable across runs and platforms, unlike std::hash.
    uint32_t h = 2166136261u;
    // The cast to unsigned char keeps bytes above 127 from being sign-extended into the upper bits
    // of the hash.
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    // The result may be negative, so a hash cannot be range-checked like an index. An empty name
    // does not hash to 0 either.
    return static_cast<int>(h);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Hand the bones back at rest, so a new controller binds to the rest placement, not a pose.
    if (bound_) {
        // Entries are null for bones that BindBones did not find.
        for (std::size_t i = 0; i < bones_.size(); ++i)
            if (Transform* bone = bones_[i].get()) {
                bone->SetLocalPosition(restPositions_[i]);
                bone->SetLocalRotation(restRotations_[i]);
            }
    }
    bones_.clear();
    restPositions_.clear();
    restRotations_.clear();
    bound_ = false;
    controller_ = std::move(controller);
    if (controller_) {
        for (const Controller::Parameter& p : controller_->parameters) {
            // A value already present, set before the controller or left from an earlier one, wins
            // over the declared default.
            if (values_.count(p.nameHash)) continue;
            Value v;
            v.kind = p.type;
            v.number = p.type == Kind::Float ? p.defaultFloat : (p.defaultBool ? 1.0f : 0.0f);
            v.name = p.name;
            values_.emplace(p.nameHash, std::move(v));
        }
    }
    ResetLayers();
}

void Animator::ResetLayers() {
    layers_.clear();
    if (!controller_) return;
    for (const Controller::Layer& l : controller_->layers) {
        LayerRun run;
        // -1 marks a layer without states; StateAt answers null for it, so such a layer plays
        // nothing. Otherwise an out-of-range default is pulled to the nearest valid index.
        run.current.state = l.states.empty() ? -1 : Mathf::Clamp(l.defaultState, 0, static_cast<int>(l.states.size()) - 1);
        run.weight = l.defaultWeight;
        layers_.push_back(run);
    }
}

const Animator::Value* Animator::Find(int id) const {
    auto it = values_.find(id);
    return it == values_.end() ? nullptr : &it->second;
}

// Stores a parameter, declared or not. A float given for a flag, or the reverse, is logged and
// leaves the old value alone. When the controller declares the parameter, a new entry takes the
// declared kind: setting a bool on a trigger still makes a trigger, which a transition will use
// up.
void Animator::SetValue(int id, std::string_view name, Kind kind, float value) {
    const Controller::Parameter* declared = controller_ ? controller_->FindParameter(id) : nullptr;
    if (declared && declared->type != kind && !(IsFlag(declared->type) && IsFlag(kind))) {
        LogWarning("Animator on " + gameObject()->name + ": parameter '" + declared->name + "' is a " +
                   KindName(declared->type) + ", not a " + KindName(kind));
        return;
    }
    auto [it, added] = values_.try_emplace(id);
    Value& v = it->second;
    if (added) {
        v.kind = declared ? declared->type : kind;
        v.name = declared ? declared->name : std::string(name);
    } else if (v.name.empty() && !name.empty()) {
        v.name = std::string(name);
    }
    v.number = value;
}

// Missing parameters and flags read as 0. MotionWeights and AdvancePlaying rely on this, so an
// unset blend parameter blends at 0 and an unset speed parameter holds its state still.
float Animator::GetFloat(int id) const {
    const Value* v = Find(id);
    return v && v->kind == Kind::Float ? v->number : 0.0f;
}

bool Animator::GetBool(int id) const {
    const Value* v = Find(id);
    return v && IsFlag(v->kind) && v->number != 0.0f;
}

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

std::string Animator::GetLayerName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    // layers_ has one entry per controller layer and is empty without a controller, so a valid
    // index also proves that controller_ is set.
    return controller_->layers[static_cast<std::size_t>(layer)].name;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    for (int i = 0; i < layerCount(); ++i)
        if (controller_->layers[static_cast<std::size_t>(i)].name == layerName) return i;
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    return layers_[static_cast<std::size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) return;
    // Layer 0 stores its weight too and reports it back, but ApplyPose does not use it.
    layers_[static_cast<std::size_t>(layer)].weight = Mathf::Clamp01(weight);
}

// Turns a layer and state index into the controller's state, or null when either is out of range.
// The -1 that marks "no state" goes through here as well, so callers test the pointer instead of
// the index.
const AnimatorController::State* Animator::StateAt(int layer, int state) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return nullptr;
    const auto& states = controller_->layers[static_cast<std::size_t>(layer)].states;
    if (state < 0 || state >= static_cast<int>(states.size())) return nullptr;
    return &states[static_cast<std::size_t>(state)];
}

AnimatorStateInfo Animator::Info(int layer, const Playing& playing) const {
    AnimatorStateInfo info;
    const Controller::State* state = StateAt(layer, playing.state);
    if (!state) return info;
    const std::vector<float> weights = MotionWeights(*state);
    info.fullPathHash = state->fullPathHash;
    info.shortNameHash = state->nameHash;
    // 0 stands for "no tag", since hashing an empty string would give a nonzero number.
    info.tagHash = state->tag.empty() ? 0 : StringToHash(state->tag);
    // Not wrapped: 2.25 means a quarter of the way through the third pass.
    info.normalizedTime = playing.time;
    info.length = StateLength(*state, weights);
    info.speed = state->speed;
    info.loop = false;
    // One looping clip with some weight in the blend is enough to report the state as looping.
    for (std::size_t i = 0; i < state->motions.size(); ++i)
        if (weights[i] > 0 && state->motions[i].clip && state->motions[i].clip->loop) info.loop = true;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return Info(layer, layers_[static_cast<std::size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return Info(layer, layers_[static_cast<std::size_t>(layer)].next);
}

// A next state of 0 or above is the sign of a running cross-fade; every place that ends a fade
// resets next.
bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[static_cast<std::size_t>(layer)].next.state >= 0;
}

bool Animator::HasState(int layer, int stateHash) const {
    return controller_ && controller_->FindState(layer, stateHash) >= 0;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!controller_ || !HasStateAnywhere(stateName, layer)) {
        LogWarning("Animator on " + gameObject()->name + ": no state '" + std::string(stateName) + "' to play" +
                   (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
        return;
    }
    Play(StringToHash(stateName), layer, normalizedTime);
}

// A layer of 0 or above is searched alone; a negative one means any layer will do, matching the
// search in Play.
bool Animator::HasStateAnywhere(std::string_view stateName, int layer) const {
    const int hash = StringToHash(stateName);
    if (layer >= 0) return HasState(layer, hash);
    for (int i = 0; i < layerCount(); ++i)
        if (HasState(i, hash)) return true;
    return false;
}

// Cuts to the state at once, dropping a running cross-fade. A negative layer means the first layer
// that has the state, and later layers with the same state are left alone. An unknown hash is
// ignored without the warning that the name overload gives.
void Animator::Play(int stateHash, int layer, float normalizedTime) {
    if (!controller_) return;
    int first = layer, last = layer;
    if (layer < 0) {
        first = 0;
        last = layerCount() - 1;
    }
    for (int i = std::max(first, 0); i <= last && i < layerCount(); ++i) {
        const int state = controller_->FindState(i, stateHash);
        if (state < 0) continue;
        LayerRun& run = layers_[static_cast<std::size_t>(i)];
        run.current = Playing{state, normalizedTime, true};
        run.next = Playing{};
        run.fadeElapsed = run.fadeDuration = 0;
        return;
    }
}

void Animator::OnEnable() {
    if (AnimatorSystem* system = AnimatorSystem::Current()) system->Add(this);
}

void Animator::OnDisable() {
    if (AnimatorSystem* system = AnimatorSystem::Current()) system->Remove(this);
}

// Runs on the first Advance after SetController, so the placement the bones have then becomes the
// rest placement that poses build on. Bones added or renamed later are not looked up again until
// SetController is called.
void Animator::BindBones() {
    bound_ = true;
    bones_.clear();
    restPositions_.clear();
    restRotations_.clear();
    std::string missing;
    for (const std::string& name : controller_->bones) {
        Transform* bone = FindBelow(transform(), name);
        // Missing bones get an entry too: clips address bones by their index in the controller's
        // list, so the three arrays must stay in step with it.
        bones_.emplace_back(bone);
        restPositions_.push_back(bone ? bone->localPosition() : Vector3::zero);
        restRotations_.push_back(bone ? bone->localRotation() : Quaternion::identity);
        if (!bone) missing += (missing.empty() ? "" : ", ") + name;
    }
    if (!missing.empty())
        LogWarning("Animator on " + gameObject()->name + ": no bone named " + missing + "; those parts stay still");
}

bool Animator::ConditionsHold(const Controller::Transition& t, const Playing& from) const {
    // A transition with neither a condition nor an exit time never fires; otherwise it would be
    // taken on the first check.
    if (t.conditions.empty() && !t.hasExitTime) return false;
    // Time keeps growing over loops, so an exit time of 0.75 holds from three quarters of the
    // first pass onward, not just near the end of each pass.
    if (t.hasExitTime && from.time < t.exitTime) return false;
    for (const Controller::Condition& c : t.conditions) {
        const Value* v = Find(c.parameterHash);
        // An unknown parameter reads as 0: If fails, IfNot holds, and Greater with a threshold of
        // -1 holds.
        const float value = v ? v->number : 0.0f;
        switch (c.mode) {
            case Controller::ConditionMode::If:
                if (!v || !IsFlag(v->kind) || value == 0.0f) return false;
                break;
            case Controller::ConditionMode::IfNot:
                if (v && IsFlag(v->kind) && value != 0.0f) return false;
                break;
            case Controller::ConditionMode::Greater:
                // Written as a negated comparison so that a NaN value fails the condition.
                if (!(value > c.threshold)) return false;
                break;
            case Controller::ConditionMode::Less:
                if (!(value < c.threshold)) return false;
                break;
        }
    }
    return true;
}

// Resets just the triggers this transition asked for; bools stay set. Layers step in ascending
// order, so a trigger used by layer 0 is already gone when layer 1 checks it in the same Advance.
void Animator::ConsumeTriggers(const Controller::Transition& t) {
    for (const Controller::Condition& c : t.conditions) {
        if (c.mode != Controller::ConditionMode::If) continue;
        auto it = values_.find(c.parameterHash);
        if (it != values_.end() && it->second.kind == Kind::Trigger) it->second.number = 0;
    }
}

// Makes the move that CheckTransitions chose. Without a duration the destination replaces the
// current state at once. Otherwise it becomes next, and the current state keeps playing while Step
// fades it out. The duration is in seconds of animator time, so the animator's speed stretches or
// shortens it.
void Animator::Start(LayerRun& run, const Controller::Transition& t) {
    ConsumeTriggers(t);
    const Playing destination{t.destination, t.offset, true};
    if (t.duration <= 0) {
        run.current = destination;
        run.next = Playing{};
        run.fadeElapsed = run.fadeDuration = 0;
        return;
    }
    run.next = destination;
    run.fadeElapsed = 0;
    run.fadeDuration = t.duration;
}

// Takes at most one transition per step, the first in list order whose conditions hold. Any-state
// transitions come first and may interrupt a cross-fade, replacing its destination.
void Animator::CheckTransitions(int layer, LayerRun& run) {
    const Controller::Layer& l = controller_->layers[static_cast<std::size_t>(layer)];
    const int count = static_cast<int>(l.states.size());
    for (const Controller::Transition& t : l.anyStateTransitions) {
        if (t.destination < 0 || t.destination >= count) continue;
        // Without this, a condition that stays true would restart the destination on every step.
        if (t.destination == run.current.state || t.destination == run.next.state) continue;
        if (!ConditionsHold(t, run.current)) continue;
        Start(run, t);
        return;
    }
    // A cross-fade runs to its end before the state it leads to is asked where to go.
    if (run.next.state >= 0) return;
    const Controller::State* state = StateAt(layer, run.current.state);
    if (!state) return;
    for (const Controller::Transition& t : state->transitions) {
        if (t.destination < 0 || t.destination >= count) continue;
        if (!ConditionsHold(t, run.current)) continue;
        Start(run, t);
        return;
    }
}

// Gives each motion its share of the state; the shares add up to 1. With thresholds 0, 2 and 6 and
// a value of 3, the pair is 2 and 6, t is (3 - 2) / 4 = 0.25, and the weights are 0, 0.75 and
// 0.25. A single motion gets 1 whatever the parameter says.
std::vector<float> Animator::MotionWeights(const Controller::State& state) const {
    std::vector<float> weights(state.motions.size(), 0.0f);
    if (weights.empty()) return weights;
    if (weights.size() == 1) {
        weights[0] = 1;
        return weights;
    }
    // Thresholds are authored in ascending order; the value picks the pair it lies between.
    const float value = GetFloat(state.blendParameterHash);
    const auto& m = state.motions;
    if (value <= m.front().threshold) {
        weights.front() = 1;
        return weights;
    }
    if (value >= m.back().threshold) {
        weights.back() = 1;
        return weights;
    }
    for (std::size_t i = 0; i + 1 < m.size(); ++i) {
        if (value > m[i + 1].threshold) continue;
        const float span = m[i + 1].threshold - m[i].threshold;
        const float t = span > 0 ? (value - m[i].threshold) / span : 1.0f;
        weights[i] = 1 - t;
        weights[i + 1] = t;
        break;
    }
    return weights;
}

// Averages the clip lengths by weight: 0.75 of a 1 s clip and 0.25 of a 2 s clip give 1.25 s.
// Blended clips share one normalized time, so they stay in phase whatever their own lengths.
float Animator::StateLength(const Controller::State& state, const std::vector<float>& weights) const {
    float length = 0;
    for (std::size_t i = 0; i < state.motions.size(); ++i)
        if (state.motions[i].clip) length += weights[i] * state.motions[i].clip->safeLength();
    // A state that plays nothing still passes time, so exit times out of it work.
    return length > 0 ? length : 1.0f;
}

// Moves one state's time and queues the events it passed. A step of 0.1 s in a 2 s state at speed
// 1 adds 0.05. The interval is open at its start and closed at its end, so an event on the border
// of two steps fires once.
void Animator::AdvancePlaying(const Controller::State& state, Playing& playing, float weight, float deltaTime,
                              std::vector<PendingEvent>& events) const {
    const std::vector<float> weights = MotionWeights(state);
    const float stateSpeed = state.speed * (state.speedParameterHash ? GetFloat(state.speedParameterHash) : 1.0f);
    const float previous = playing.time;
    // Negative speeds count as 0: time never runs backwards, which the event test depends on.
    const float now = previous + deltaTime * Mathf::Max(stateSpeed, 0.0f) / StateLength(state, weights);
    // A state that has not moved yet counts its very start as passed, so events at 0 fire once.
    const float lower = playing.fresh ? previous - 1e-6f : previous;
    playing.time = now;
    playing.fresh = false;
    // Checked after the time has moved, so a state with no weight keeps playing silently.
    if (weight <= 0) return;
    for (std::size_t i = 0; i < state.motions.size(); ++i) {
        const AnimationClip* clip = state.motions[i].clip.get();
        const float w = weight * weights[i];
        if (!clip || w <= 0) continue;
        for (const AnimationClip::Event& e : clip->events) {
            const float at = e.time / clip->safeLength();
            if (!clip->loop) {
                if (lower < at && at <= now) events.push_back({e.functionName, w});
                continue;
            }
            // Every pass of a loop fires once; a huge step fires a few times, not thousands.
            const float first = std::floor(lower - at) + 1;
            const float last = std::floor(now - at);
            for (float k = first; k <= last && k < first + 4; k += 1) events.push_back({e.functionName, w});
        }
    }
}

void Animator::Step(int layer, LayerRun& run, float deltaTime, std::vector<PendingEvent>& events) {
    // Comes before time moves, so conditions see the times of the last step, and a state entered
    // now already advances in this one.
    CheckTransitions(layer, run);
    const bool fading = run.next.state >= 0;
    // Events carry the weights the clips have at the end of this step, which is what is shown.
    if (fading) run.fadeElapsed += deltaTime;
    // 0.1 s into a 0.25 s fade gives f = 0.4: the old state counts 0.6 and the new one 0.4.
    const float f = fading && run.fadeDuration > 0 ? Mathf::Clamp01(run.fadeElapsed / run.fadeDuration) : 0.0f;
    if (const Controller::State* state = StateAt(layer, run.current.state))
        AdvancePlaying(*state, run.current, 1 - f, deltaTime, events);
    if (!fading) return;
    if (const Controller::State* next = StateAt(layer, run.next.state)) AdvancePlaying(*next, run.next, f, deltaTime, events);
    if (run.fadeElapsed >= run.fadeDuration) {
        // Copies the time next has gathered during the fade, so the state carries on instead of
        // starting over.
        run.current = run.next;
        run.next = Playing{};
        run.fadeElapsed = run.fadeDuration = 0;
    }
}

// Adds one state's clips to the layer's running sums, which ApplyPose clears per layer and shares
// between both sides of a fade. Coverage records how much weight reached each bone, as a clip may
// pose just some of them.
void Animator::AddState(const Controller::State& state, const Playing& playing, float weight, Pose& sample,
                        std::vector<float>& coverage, std::vector<Quaternion>& rotations,
                        std::vector<Vector3>& offsets) const {
    if (weight <= 0) return;
    const std::vector<float> weights = MotionWeights(state);
    for (std::size_t i = 0; i < state.motions.size(); ++i) {
        const AnimationClip* clip = state.motions[i].clip.get();
        const float w = weight * weights[i];
        if (!clip || !clip->sample || w <= 0) continue;
        // A loop wraps, so 2.25 is sampled at 0.25; a one-shot clip holds its last pose.
        const float along = clip->loop ? Mathf::Repeat(playing.time, 1.0f) : Mathf::Clamp01(playing.time);
        // The scratch pose is reused, so bones touched by the previous clip must be forgotten
        // first.
        sample.Clear();
        clip->sample(along * clip->safeLength(), sample);
        for (int b = 0; b < sample.boneCount(); ++b) {
            if (!sample.touched(b)) continue;
            Quaternion q = sample.rotation(b);
            Quaternion& sum = rotations[static_cast<std::size_t>(b)];
            // q and -q are the same turn; summing opposite signs would cancel it out.
            if (Dot(sum, q) < 0) q = Quaternion(-q.x, -q.y, -q.z, -q.w);
            sum = Quaternion(sum.x + q.x * w, sum.y + q.y * w, sum.z + q.z * w, sum.w + q.w * w);
            offsets[static_cast<std::size_t>(b)] += sample.offset(b) * w;
            coverage[static_cast<std::size_t>(b)] += w;
        }
    }
}

// Blends the layers from first to last, starting at no turn and no offset, and writes the result
// relative to rest. A later layer at full weight replaces the earlier ones on the bones it fully
// covers and leaves untouched bones alone.
void Animator::ApplyPose() {
    const std::size_t n = bones_.size();
    std::vector<Quaternion> pose(n, Quaternion::identity);
    std::vector<Vector3> moved(n, Vector3::zero);
    Pose sample(static_cast<int>(n));
    std::vector<float> coverage(n);
    std::vector<Quaternion> rotations(n);
    std::vector<Vector3> offsets(n);
    for (int layer = 0; layer < layerCount(); ++layer) {
        const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
        // The first layer is the whole body: it always counts fully.
        const float layerWeight = layer == 0 ? 1.0f : run.weight;
        if (layerWeight <= 0) continue;
        std::fill(coverage.begin(), coverage.end(), 0.0f);
        // All zeros, not identity: this is a sum, and the first rotation added must keep its own
        // sign and value.
        std::fill(rotations.begin(), rotations.end(), Quaternion(0, 0, 0, 0));
        std::fill(offsets.begin(), offsets.end(), Vector3::zero);
        const bool fading = run.next.state >= 0;
        const float f = fading && run.fadeDuration > 0 ? Mathf::Clamp01(run.fadeElapsed / run.fadeDuration) : 0.0f;
        if (const Controller::State* state = StateAt(layer, run.current.state))
            AddState(*state, run.current, 1 - f, sample, coverage, rotations, offsets);
        if (const Controller::State* next = fading ? StateAt(layer, run.next.state) : nullptr)
            AddState(*next, run.next, f, sample, coverage, rotations, offsets);
        for (std::size_t b = 0; b < n; ++b) {
            if (coverage[b] <= 0) continue;
            // A bone covered 0.4 in a layer of weight 0.5 moves 0.2 of the way to that layer's
            // pose. The cap absorbs weights that round to slightly more than 1.
            const float t = Mathf::Min(coverage[b], 1.0f) * layerWeight;
            pose[b] = Quaternion::Slerp(pose[b], Quaternion::Normalize(rotations[b]), t);
            // Dividing by coverage gives the average offset; partial coverage is already accounted
            // for in t.
            moved[b] = Vector3::Lerp(moved[b], offsets[b] / coverage[b], t);
        }
    }
    for (std::size_t b = 0; b < n; ++b) {
        Transform* bone = bones_[b].get();
        if (!bone) continue;
        // Built from rest, not from the bone's present placement, so steps do not pile up and
        // bones no clip touches return to rest. Local moves made elsewhere on a bound bone are
        // overwritten here.
        bone->SetLocalPosition(restPositions_[b] + moved[b]);
        bone->SetLocalRotation(restRotations_[b] * pose[b]);
    }
}

void Animator::Advance(float deltaTime) {
    if (!controller_) return;
    if (!bound_) BindBones();
    // Negative time or speed counts as 0. Such a step still checks transitions and writes the
    // pose.
    const float scaled = Mathf::Max(deltaTime, 0.0f) * Mathf::Max(speed, 0.0f);
    std::vector<PendingEvent> events;
    for (int layer = 0; layer < layerCount(); ++layer) Step(layer, layers_[static_cast<std::size_t>(layer)], scaled, events);
    ApplyPose();
    // Listeners run after the pose is on the bones; one of them may destroy this animator.
    const Ref<Animator> self(this);
    for (const PendingEvent& e : events) {
        // Tested before each call, because the previous listener may have destroyed the object
        // that owns onAnimationEvent.
        if (!self) return;
        onAnimationEvent.Invoke(AnimationEvent{e.functionName, e.weight});
    }
}

}  // namespace engine
