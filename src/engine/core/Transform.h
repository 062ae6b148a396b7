#pragma once
// Position, rotation and scale of a scene object, local to its parent and in
// the world. Rotation is a quaternion; Euler angles in degrees read back in
// [0, 360), and an angle set to a whole value reads back exactly that value
// (a tile turned upright reads exactly 0).
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace picturn {

class Transform : public Component {
  PICTURN_TYPE(Transform, Component)

 public:
  const glm::vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p);
  const glm::quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q);
  const glm::vec3& localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(const glm::vec3& degrees);
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s);

  glm::vec3 position() const;
  void SetPosition(const glm::vec3& world);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& world);
  // World angles: exact sums of the local angles while every rotation on the
  // way up is about z alone (all of the game's UI).
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& worldDegrees);
  glm::vec3 lossyScale() const;

  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

  // Angles in degrees brought into [0, 360), with -0 read as 0.
  static float NormalizeAngle(float degrees);
  static glm::vec3 NormalizeAngles(const glm::vec3& degrees);

  // Marks this transform and its descendants for recomputation.
  void MarkDirty();

  // The local placement as it stands, to be put back exactly later: a shake
  // leaves its object where it found it, to the last bit. UI elements add
  // their anchored position, so that it is not left a rounding off.
  struct Pose {
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localEuler{0.0f};
    glm::vec3 localScale{1.0f};
    glm::vec2 anchoredPosition{0.0f};
  };
  enum PosePart : uint8_t { kPosePosition = 1, kPoseRotation = 2, kPoseScale = 4 };
  virtual Pose SavePose() const;
  // Puts back the parts named (a mask of PosePart) and leaves the others.
  virtual void RestorePose(const Pose& pose, uint8_t parts);

 protected:
  // The matrix from this object's space to its parent's. UI transforms
  // override it to place themselves in the parent's rectangle.
  virtual glm::mat4 LocalMatrix() const;
  // Called after any change of this transform or one above it.
  virtual void OnTransformChanged() {}
  // Called when the object has moved under another parent, before the
  // change of place is handled.
  virtual void OnParentChanged() {}

  // The parent's transform, kept here so that walks up the tree need not go
  // through the scene objects.
  Transform* parentTransform() const { return parent_; }

 private:
  friend class World;  // keeps parent_ in step with the object's parent
  void SetParentTransform(Transform* parent) {
    parent_ = parent;
    OnParentChanged();
  }
  bool ZOnlyChain(float& zSum) const;  // sums z up the parents; false if any turns about x or y

  Transform* parent_ = nullptr;

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localEuler_{0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable bool dirty_ = true;
};

}  // namespace picturn
