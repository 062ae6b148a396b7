#include "engine/base/Name.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace picturn {
namespace {

// The intern table only grows and never changes what a name means, so one
// table serves every World in the process.
struct InternTable {
  std::mutex mutex;
  std::deque<std::string> texts{std::string()};  // id 0 is the empty name
  std::unordered_map<std::string_view, uint32_t> ids{{std::string_view(), 0u}};
};

InternTable& Table() {
  static InternTable table;
  return table;
}

}  // namespace

Name::Name(std::string_view text) {
  if (text.empty()) return;
  InternTable& t = Table();
  const std::lock_guard lock(t.mutex);
  if (const auto it = t.ids.find(text); it != t.ids.end()) {
    id_ = it->second;
    return;
  }
  id_ = static_cast<uint32_t>(t.texts.size());
  const std::string& stored = t.texts.emplace_back(text);
  t.ids.emplace(stored, id_);
}

std::string_view Name::str() const {
  InternTable& t = Table();
  const std::lock_guard lock(t.mutex);
  return t.texts[id_];
}

}  // namespace picturn
