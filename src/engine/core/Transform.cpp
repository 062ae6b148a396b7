/*
 * Keeps an object's place as local position, rotation and scale, and works out its world matrix
 * only when somebody asks for it. The local setters store their value and end in MarkDirty; the
 * next localToWorldMatrix then recomputes what is stale, parents first. The rotation is held
 * twice, as a quaternion for the maths and as Euler angles for exact reading back, and whatever
 * writes one writes the other. The world setters turn their argument into the parent's space and
 * hand it to the local setters.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"

namespace picturn {

PICTURN_REGISTER(Transform)

void Transform::Describe(TypeBuilder<Transform>& t) {
  // Going through the setters means a loaded or cloned value also marks the matrices stale.
  // Rotation is described by its Euler angles alone, and the quaternion is rebuilt from them.
  t.Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
      .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
      .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
      .Op("SetLocalPosition", &Transform::SetLocalPosition)
      .Op("SetLocalEulerAngles", &Transform::SetLocalEulerAngles)
      .Op("SetLocalScale", &Transform::SetLocalScale);
}

// fmod keeps the sign of its argument: 725 gives 5 at once, while -90 stays -90 and needs 360
// added to become 270.
float Transform::NormalizeAngle(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r = 0;    // a tiny negative angle rounds up to 360
  return r == 0 ? 0.0f : r;  // no -0
}

glm::vec3 Transform::NormalizeAngles(const glm::vec3& d) {
  return {NormalizeAngle(d.x), NormalizeAngle(d.y), NormalizeAngle(d.z)};
}

namespace {

glm::quat QuatFromEuler(const glm::vec3& degrees) {
  // Turn about z, then x, then y: the order in which a UI element's angle
  // about the axis out of the screen stays a plain angle.
  const glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Must take the angles apart in the same Y, X, Z order in which QuatFromEuler multiplies them, or
// a rotation would not survive the round trip.
glm::vec3 EulerFromQuat(const glm::quat& q) {
  const glm::mat4 m = glm::mat4_cast(q);
  float y = 0, x = 0, z = 0;
  glm::extractEulerAngleYXZ(m, y, x, z);
  return Transform::NormalizeAngles(glm::degrees(glm::vec3(x, y, z)));
}

}  // namespace

// A child's matrix is computed from its parent's, which is cleaned first, so below a dirty
// transform the descendants are dirty already and the walk can stop there.
void Transform::MarkDirty() {
  if (!dirty_) {
    dirty_ = true;
    GameObject& g = gameObject();
    for (size_t i = 0; i < g.childCount(); ++i) g.child(i)->transform().MarkDirty();
  }
  OnTransformChanged();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkDirty();
}

// The angles derived here carry rounding from the matrix; SetLocalEulerAngles is the way to get an
// exact angle back.
void Transform::SetLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  localEuler_ = EulerFromQuat(localRotation_);
  MarkDirty();
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  localEuler_ = NormalizeAngles(degrees);
  localRotation_ = QuatFromEuler(localEuler_);
  MarkDirty();
}

// The anchored position is left at its default here, since this class has none to save.
Transform::Pose Transform::SavePose() const {
  Pose p;
  p.localPosition = localPosition_;
  p.localRotation = localRotation_;
  p.localEuler = localEuler_;
  p.localScale = localScale_;
  return p;
}

void Transform::RestorePose(const Pose& pose, uint8_t parts) {
  if (parts & kPoseRotation) {
    // Both forms as they were: setting one would recompute the other.
    localRotation_ = pose.localRotation;
    localEuler_ = pose.localEuler;
  }
  if (parts & kPoseScale) localScale_ = pose.localScale;
  if (parts & kPosePosition) localPosition_ = pose.localPosition;
  MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkDirty();
}

// Read right to left: a point is scaled, then rotated, then moved.
glm::mat4 Transform::LocalMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

// The reference is to the cached matrix, so what it shows changes once the transform is moved and
// recomputed.
const glm::mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    const Transform* p = parentTransform();
    world_ = p ? p->localToWorldMatrix() * LocalMatrix() : LocalMatrix();
    dirty_ = false;
  }
  return world_;
}

// Inverted anew on each call, not cached; a scale of 0 anywhere up the chain leaves no inverse to
// find.
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

void Transform::SetPosition(const glm::vec3& world) {
  const Transform* p = parentTransform();
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

// Multiplied up from the local quaternions rather than taken from the world matrix, so scale never
// mixes into it.
glm::quat Transform::rotation() const {
  const Transform* p = parentTransform();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const glm::quat& world) {
  const Transform* p = parentTransform();
  SetLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

// On false, zSum holds only part of the sum and must not be used.
bool Transform::ZOnlyChain(float& zSum) const {
  zSum = 0;
  for (const Transform* t = this; t; t = t->parentTransform()) {
    if (t->localEuler_.x != 0 || t->localEuler_.y != 0) return false;
    zSum += t->localEuler_.z;
  }
  return true;
}

glm::vec3 Transform::eulerAngles() const {
  float z = 0;
  if (ZOnlyChain(z)) return {0, 0, NormalizeAngle(z)};
  return EulerFromQuat(rotation());
}

void Transform::SetEulerAngles(const glm::vec3& worldDegrees) {
  const Transform* p = parentTransform();
  float parentZ = 0;
  // With a parent chain at 350 and a wanted world angle of 10, the local angle is 10 - 350 = -340,
  // stored as 20; eulerAngles then adds 350 + 20 = 370 and reads 10.
  if (!p || (worldDegrees.x == 0 && worldDegrees.y == 0 && p->ZOnlyChain(parentZ))) {
    SetLocalEulerAngles({worldDegrees.x, worldDegrees.y, worldDegrees.z - parentZ});
    return;
  }
  SetRotation(QuatFromEuler(worldDegrees));
}

// A plain product per axis that leaves rotation out, so it is only approximate when a turned child
// sits under an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
  const Transform* p = parentTransform();
  return p ? p->lossyScale() * localScale_ : localScale_;
}

}  // namespace picturn
