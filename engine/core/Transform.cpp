/*
 * Keeps each object's position, rotation and scale relative to its parent and works out world
 * values by walking up the parents on each call, with no cache. World setters convert into the
 * parent's space, store the local value and then call Changed. The hierarchy is also ownership: an
 * object is held by its parent's children_ or, as a root, by its scene's roots_. SetParent and
 * SetSiblingIndex move that owning pointer, so the object keeps its address.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

Transform::~Transform() = default;

Matrix4x4 Transform::localToWorldMatrix() const {
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }

// The parent's matrix is applied to the local position. Under an unrotated parent at x = 10 with
// scale 2, a local x of 1 gives world x = 12; SetPosition reverses this and turns 12 back into 1.
Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(const Vector3& world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Changed();
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(const Quaternion& world) {
    // Multiplying by the parent's inverse on the left cancels its rotation. Normalizing keeps
    // rounding errors from building up over repeated calls.
    localRotation_ = Quaternion::Normalize(parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world);
    Changed();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
    SetPosition(p);
    SetRotation(r);
}

// Multiplies scales per axis and ignores rotation, so it is only approximate when a rotated object
// sits under a parent with unequal axis scales.
Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& local) const { return localToWorldMatrix().MultiplyPoint3x4(local); }

Vector3 Transform::InverseTransformPoint(const Vector3& world) const { return worldToLocalMatrix().MultiplyPoint3x4(world); }

Vector3 Transform::TransformVector(const Vector3& local) const { return localToWorldMatrix().MultiplyVector(local); }

Vector3 Transform::InverseTransformVector(const Vector3& world) const { return worldToLocalMatrix().MultiplyVector(world); }

void Transform::Translate(const Vector3& delta, bool relativeToSelf) {
    SetPosition(position() + (relativeToSelf ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool relativeToSelf) {
    const Quaternion q = Quaternion::Euler(eulerDegrees);
    // The side of the product picks the axes: q on the right turns about the object's own axes, q
    // on the left about the world's.
    if (relativeToSelf) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // The offset from the point is rotated and added back. Turning 180 degrees about the y axis
    // through the origin takes (1, 0, 0) to (-1, 0, 0), and the next line turns the object by the
    // same angle.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    const Vector3 dir = worldTarget - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// A transform counts as a child of itself; SetParent relies on this to refuse an object as its own
// parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index]->transform();
}

int Transform::GetSiblingIndex() const {
    auto* list = SiblingList(*this);
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i]->transform() == this) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto* list = SiblingList(*this);
    if (!list || list->empty()) return;
    const int from = GetSiblingIndex();
    // The index is the final position, counted after removal. Moving A to 2 in A, B, C, D leaves
    // B, C, D after the erase and B, C, A, D after the insert.
    const int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (from == to) return;
    auto owned = std::move((*list)[from]);
    list->erase(list->begin() + from);
    list->insert(list->begin() + to, std::move(owned));
    if (parent_) parent_->OnStructureChanged();
    if (auto* app = Application::Current()) app->dispatch_.Invalidate();
}

// Follows one name per level, as in "arm/hand", taking the first live child that matches. It does
// not backtrack: if two children are called "arm" and only the second has a "hand", the result is
// null. An empty path also gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& child : current->children_)
            if (!child->IsDestroyed() && child->name == part) {
                next = child->transform();
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current == this ? nullptr : current);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* self = gameObject();
    if (!self || self->IsDestroyed() || newParent == parent_) return;
    if (newParent && (!newParent->gameObject() || newParent->gameObject()->IsDestroyed())) {
        LogError("SetParent: " + self->name + " stays where it is, its new parent is destroyed");
        return;
    }
    // A cycle would make every walk up the parents endless.
    if (newParent && newParent->IsChildOf(this)) {
        LogError("SetParent: " + self->name + " cannot become a child of its own descendant");
        return;
    }
    // World values depend on parent_, so they are read before the object is detached.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    Scene* scene = self->scene();

    if (parent_) parent_->OnStructureChanged();
    std::unique_ptr<GameObject> owned = self->Detach();
    if (!owned) return;
    if (newParent) {
        parent_ = newParent;
        // Only a root stores its scene; SiblingList uses this to find the list a parentless object
        // belongs to.
        self->scene_ = nullptr;
        newParent->children_.push_back(std::move(owned));
    } else {
        parent_ = nullptr;
        Scene* target = scene ? scene : SceneManager::ActiveScene();
        self->scene_ = target;
        target->roots_.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3::one;
        auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
        // Divides the old world scale by the new parent's: 6 under a parent of scale 2 becomes 3.
        // A parent scale of 0 cannot be divided out, so that axis takes the world value itself.
        localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y), safeDiv(worldScale.z, parentScale.z)};
    }
    Changed();
    if (parent_) parent_->OnStructureChanged();
    // Callback order follows the hierarchy.
    if (auto* app = Application::Current()) app->dispatch_.Invalidate();
    // Comes last, so whatever it triggers finds the object already in its new place.
    Lifecycle::Refresh(*self);
}

void Transform::DetachChildren() {
    // From the last child back, over a copy: a child being destroyed (with this object, say, when
    // called from OnDestroy) stays where it is, and the callbacks of a move may change the list.
    std::vector<Ref<Transform>> children;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        if (!(*it)->IsDestroyed()) children.push_back((*it)->transform());
    // Each move appends to the scene's roots, so children A, B, C arrive as C, B, A. The Ref is
    // tested each time because callbacks of an earlier move may have destroyed a later child.
    for (const Ref<Transform>& child : children)
        if (child) child->SetParent(nullptr, true);
}

// Returns the list that owns this object, or null for a root that belongs to no scene.
std::vector<std::unique_ptr<GameObject>>* Transform::SiblingList(const Transform& t) {
    if (t.parent_) return &t.parent_->children_;
    GameObject* self = t.gameObject();
    if (self && self->scene_) return &self->scene_->roots_;
    return nullptr;
}

}  // namespace engine
