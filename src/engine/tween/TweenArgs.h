#pragma once
// A tween argument table: keys ("from", "time", "onupdate", ...) to values.
// Built from a flat list of alternating keys and values:
//
//   Hash("from", 0.0f, "to", 1.0f, "time", 0.5f,
//        "onupdate", "UIAlphaTween_onupdatetween", "onupdatetarget", gameObject)
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Value.h"
#include "engine/core/GameObject.h"

namespace picturn {

class TweenArgs {
 public:
  void Set(std::string_view key, Value value);
  // Null when the key is absent.
  const Value* Find(std::string_view key) const;
  bool Has(std::string_view key) const { return Find(key) != nullptr; }
  size_t size() const { return entries_.size(); }

  // What was wrong with the list the table was built from; the engine logs
  // it when the table is handed over.
  const std::string& problem() const { return problem_; }
  void AddProblem(std::string_view text);

 private:
  // A handful of keys: a flat list beats a hash map here.
  std::vector<std::pair<std::string, Value>> entries_;
  std::string problem_;
};

// Builds a table from alternating keys and values. An odd count or a key that
// is not a string is a programming error: it asserts in debug builds and is
// logged (the pair skipped) in release builds.
TweenArgs MakeTweenArgs(std::span<const Value> items);

template <class T>
Value ToTweenValue(T&& item) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, GameObject*> || std::is_same_v<D, const GameObject*>) {
    return ObjectValue{item ? item->id() : ObjectId{}};
  } else if constexpr (std::is_same_v<D, GameObject>) {
    return ObjectValue{item.id()};
  } else {
    return Value(std::forward<T>(item));
  }
}

template <class... Items>
TweenArgs Hash(Items&&... items) {
  const std::array<Value, sizeof...(Items)> values{ToTweenValue(std::forward<Items>(items))...};
  return MakeTweenArgs(values);
}

}  // namespace picturn
