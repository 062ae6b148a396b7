#pragma once
#include "engine/base/ObjectId.h"

namespace picturn {

class World;
class TypeInfo;

// The base of everything the World tracks by handle: scene objects and components.
class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  virtual const TypeInfo& type() const = 0;

  ObjectId id() const { return id_; }
  World& world() const { return *world_; }
  // False from the moment the object is destroyed (its handles read empty).
  bool alive() const { return !id_.empty(); }

 private:
  friend class World;
  World* world_ = nullptr;
  ObjectId id_;
};

}  // namespace picturn
