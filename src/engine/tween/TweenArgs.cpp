// The tween engine's passes over its whole pool are plain loops over columns
// of numbers: GCC may vectorise loops of any length, not only those that
// leave no remainder (its -O2 default), and work out both sides of a choice
// between numbers (the game never turns floating-point traps on). Set here,
// before any include, so that every function of this file (the inline ones
// of the headers too) is compiled alike, and out of clang tools' sight.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("vect-cost-model=dynamic", "no-trapping-math")
#endif
#include "engine/tween/TweenArgs.h"

#include <cassert>

#include <spdlog/fmt/fmt.h>

namespace picturn {

void TweenArgs::Set(std::string_view key, Value value) {
  for (auto& [k, v] : entries_)
    if (k == key) {
      v = std::move(value);
      return;
    }
  entries_.emplace_back(std::string(key), std::move(value));
}

const Value* TweenArgs::Find(std::string_view key) const {
  for (const auto& [k, v] : entries_)
    if (k == key) return &v;
  return nullptr;
}

void TweenArgs::AddProblem(std::string_view text) {
  if (!problem_.empty()) problem_ += "; ";
  problem_ += text;
}

TweenArgs MakeTweenArgs(std::span<const Value> items) {
  TweenArgs args;
  if (items.size() % 2 != 0) {
    assert(!"a tween argument list needs a value after every key");
    args.AddProblem(fmt::format("{} items, not pairs of key and value: the last one is dropped", items.size()));
  }
  for (size_t i = 0; i + 1 < items.size(); i += 2) {
    const std::string* key = items[i].getIf<std::string>();
    if (!key) {
      assert(!"a tween argument key must be a string");
      args.AddProblem(
          fmt::format("item {} is a {}, not a key: its pair is dropped", i, ValueKindName(items[i].kind())));
      continue;
    }
    args.Set(*key, items[i + 1]);
  }
  return args;
}

}  // namespace picturn
