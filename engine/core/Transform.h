#pragma once
// Placement of a game object and the owner of its children. Rotations are quaternions; Euler
// angles are degrees applied z, then x, then y, and read back normalised into [0, 360).
// Children are kept in sibling order, which is also their drawing and search order.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class GameObject;
GameObject* Instantiate(const GameObject* original, Transform* parent);

class Transform : public Component {
public:
    Transform() = default;
    // A copy keeps the local placement only; Instantiate rebuilds the children.
    Transform(const Transform& other)
        : Component(other), localPosition_(other.localPosition_), localRotation_(other.localRotation_), localScale_(other.localScale_) {}
    Transform& operator=(const Transform&) = delete;
    ~Transform() override;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Transform>(*this); }
    std::string TypeName() const override { return "Transform"; }
    uint8_t DefinedCallbacks() const override { return 0; }

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& value) { localPosition_ = value; Changed(); }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& value) { localRotation_ = Quaternion::Normalize(value); Changed(); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& value) { localScale_ = value; Changed(); }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    Vector3 position() const;
    void SetPosition(const Vector3& world);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return Quaternion::Inverse(rotation()) * world; }
    Vector3 TransformVector(const Vector3& local) const;
    Vector3 InverseTransformVector(const Vector3& world) const;

    void Translate(const Vector3& delta, bool relativeToSelf = true);
    void Rotate(const Vector3& eulerDegrees, bool relativeToSelf = true);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3::up);

    Transform* parent() const { return parent_; }
    // Re-parents (nullptr: to the scene root). With worldPositionStays the world placement is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root() const;
    bool IsChildOf(const Transform* other) const;

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // A child by name, or a slash-separated path of names below this transform.
    Transform* Find(std::string_view path) const;
    void DetachChildren();

    // Called after any change of local placement; derived transforms (rect transforms) may react.
    virtual void OnTransformChanged() {}
    // Told when a transform's children change (one added, removed or moved among its siblings)
    // and when a component of its object starts or stops taking part (enabled, disabled,
    // activated, deactivated, added, destroyed), whatever kind of transform it is: the interface
    // layout sets it, so the core knows nothing of who listens. Null when nobody does.
    static inline void (*structureChanged)(const Transform* changed) = nullptr;
    void OnStructureChanged() const {
        if (structureChanged) structureChanged(this);
    }

private:
    friend class GameObject;
    friend class Scene;
    friend class Lifecycle;
    friend GameObject* Instantiate(const GameObject* original, Transform* parent);
    void Changed() { OnTransformChanged(); }
    static std::vector<std::unique_ptr<GameObject>>* SiblingList(const Transform& t);

    Vector3 localPosition_ = Vector3::zero;
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_ = Vector3::one;
    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
};

}  // namespace engine
