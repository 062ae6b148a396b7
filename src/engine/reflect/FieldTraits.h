/*
 * Gives each kind of field four static operations: Kind words it for messages, Load reads it from
 * JSON, Dump writes it and Copy carries it into a clone. Lists, arrays and records call the traits
 * of what they hold, so nested values are handled by recursion, and the pointer passed down grows
 * by an index or a key at each level to say where an error is. Load returns nothing: a mismatch
 * goes to the LoadContext's errors, and the caller has to look there. Records work from a table of
 * fields that RecordBuilder makes once per type.
 */
#pragma once
// How each kind of field is read from a scene file, written to a dump and
// copied into a clone: the plain values, lists, arrays and records here; the
// kinds that name scene objects, assets and events in engine/core/SceneFieldTraits.h.
// Specialise FieldTraits for a new kind.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/base/Color.h"
#include "engine/reflect/Contexts.h"
#include "engine/reflect/Enum.h"
#include "engine/reflect/FieldTraitsFwd.h"
#include "engine/reflect/TypeInfo.h"

namespace picturn {

using Json = nlohmann::json;

// The words carry their article so that they fit after "got": 3 gives "a whole number", 3.0 gives
// "a number".
std::string JsonKindName(const Json& j);
// "expected a number, got string"
std::string Expected(std::string_view what, const Json& got);

// CHECK is an expression over j, the name of Load's JSON parameter, so that name must stay. It
// runs before get, which would throw on a value of the wrong type; when it fails, out keeps its
// value.
#define PICTURN_SIMPLE_TRAITS(T, KIND, CHECK)                                           \
  template <>                                                                           \
  struct FieldTraits<T> {                                                               \
    static std::string Kind() { return KIND; }                                          \
    static void Load(T& out, const Json& j, LoadContext& ctx, const std::string& ptr) { \
      if (!(CHECK)) return ctx.Error(ptr, Expected(KIND, j));                           \
      out = j.get<T>();                                                                 \
    }                                                                                   \
    static Json Dump(const T& v, DumpContext&) { return v; }                            \
    static void Copy(T& dst, const T& src, CloneContext&) { dst = src; }                \
  };

PICTURN_SIMPLE_TRAITS(bool, "a bool", j.is_boolean())
PICTURN_SIMPLE_TRAITS(float, "a number", j.is_number())
PICTURN_SIMPLE_TRAITS(std::string, "a string", j.is_string())
#undef PICTURN_SIMPLE_TRAITS

template <>
struct FieldTraits<int32_t> {
  static std::string Kind() { return "a whole number"; }
  static void Load(int32_t& out, const Json& j, LoadContext& ctx, const std::string& ptr) {
    if (j.is_number_integer() && j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX) {
      out = static_cast<int32_t>(j.get<int64_t>());
      return;
    }
    if (j.is_number_float() && j.get<double>() == static_cast<double>(static_cast<int32_t>(j.get<double>()))) {
      out = static_cast<int32_t>(j.get<double>());
      return;
    }
    ctx.Error(ptr, Expected(Kind(), j));
  }
  static Json Dump(const int32_t& v, DumpContext&) { return v; }
  static void Copy(int32_t& dst, const int32_t& src, CloneContext&) { dst = src; }
};

// Vectors are arrays of numbers: [x, y] and [x, y, z].
template <int N, class V>
struct VectorTraits {
  static std::string Kind() { return "an array of " + std::to_string(N) + " numbers"; }
  // Components are written as they are read, so an error part way leaves a mix: [5, "a"] read into
  // (1, 2) gives (5, 2) and an error at index 1. A wrong length changes nothing.
  static void Load(V& out, const Json& j, LoadContext& ctx, const std::string& ptr) {
    if (!j.is_array() || j.size() != N) return ctx.Error(ptr, Expected(Kind(), j));
    for (int i = 0; i < N; ++i) {
      if (!j[i].is_number()) return ctx.Error(ptr + "/" + std::to_string(i), Expected("a number", j[i]));
      out[i] = j[i].get<float>();
    }
  }
  static Json Dump(const V& v, DumpContext&) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
  static void Copy(V& dst, const V& src, CloneContext&) { dst = src; }
};
template <>
struct FieldTraits<glm::vec2> : VectorTraits<2, glm::vec2> {};
template <>
struct FieldTraits<glm::vec3> : VectorTraits<3, glm::vec3> {};
template <>
struct FieldTraits<glm::vec4> : VectorTraits<4, glm::vec4> {};

// Colours: "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] with channels in [0, 1].
bool ParseColor(std::string_view text, Color& out);
// Writes eight digits, alpha included: opaque red is "#FF0000FF".
std::string FormatColor(const Color& c);
template <>
struct FieldTraits<Color> {
  static std::string Kind() { return "a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a])"; }
  static void Load(Color& out, const Json& j, LoadContext& ctx, const std::string& ptr);
  // Channels loaded from an array are not limited to [0, 1] by Load, but the text is: [2, 0, 0]
  // dumps as "#FF0000FF".
  static Json Dump(const Color& v, DumpContext&) { return FormatColor(v); }
  static void Copy(Color& dst, const Color& src, CloneContext&) { dst = src; }
};

// Enumerations: by member name, or by number (described in platform/reflect/Enum.h).
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  // Lists the names, so that for members A and B a mismatch reads "expected one of A B, got a
  // string".
  static std::string Kind() {
    std::string k = "one of";
    for (const EnumMember& m : EnumInfo<E>::Members()) k += std::string(" ") + m.name;
    return k;
  }
  static void Load(E& out, const Json& j, LoadContext& ctx, const std::string& ptr) {
    for (const EnumMember& m : EnumInfo<E>::Members()) {
      // Names must match exactly, case included. A number must be a whole one that equals a listed
      // member's value; others are refused even if the enumeration's type could hold them.
      if ((j.is_string() && j.get<std::string>() == m.name) || (j.is_number_integer() && j.get<int64_t>() == m.value)) {
        out = static_cast<E>(m.value);
        return;
      }
    }
    ctx.Error(ptr, Expected(Kind(), j));
  }
  // Where two members share a value, the first listed gives the name. A value with no member is
  // written as its number.
  static Json Dump(const E& v, DumpContext&) {
    for (const EnumMember& m : EnumInfo<E>::Members())
      if (m.value == static_cast<int>(v)) return m.name;
    return static_cast<int>(v);
  }
  static void Copy(E& dst, const E& src, CloneContext&) { dst = src; }
};

// Lists and arrays of any field kind.
template <class T>
struct FieldTraits<std::vector<T>> {
  static std::string Kind() { return "a list of " + FieldTraits<T>::Kind(); }
  static void Load(std::vector<T>& out, const Json& j, LoadContext& ctx, const std::string& ptr) {
    if (!j.is_array()) return ctx.Error(ptr, Expected(Kind(), j));
    // The file's list replaces the old one instead of adding to it; a value that is no array has
    // already returned above and leaves the old list alone. An element that fails keeps its fresh
    // default while the rest load: [1, "x", 3] for floats gives 1, 0, 3 and one error at index 1.
    out.clear();
    out.resize(j.size());  // sized first: deferred references keep their element's address
    for (size_t i = 0; i < j.size(); ++i) FieldTraits<T>::Load(out[i], j[i], ctx, ptr + "/" + std::to_string(i));
  }
  static Json Dump(const std::vector<T>& v, DumpContext& ctx) {
    Json a = Json::array();
    for (const T& e : v) a.push_back(FieldTraits<T>::Dump(e, ctx));
    return a;
  }
  // Goes element by element instead of assigning the whole vector, so that each element's own Copy
  // runs with the CloneContext, which maps objects to their copies.
  static void Copy(std::vector<T>& dst, const std::vector<T>& src, CloneContext& ctx) {
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) FieldTraits<T>::Copy(dst[i], src[i], ctx);
  }
};
template <class T, size_t N>
struct FieldTraits<std::array<T, N>> {
  static std::string Kind() { return "an array of " + std::to_string(N) + " of " + FieldTraits<T>::Kind(); }
  // The length must be exactly N: two values for an array of three are an error and change
  // nothing. With the right length, a bad element is reported and the others still load.
  static void Load(std::array<T, N>& out, const Json& j, LoadContext& ctx, const std::string& ptr) {
    if (!j.is_array() || j.size() != N) return ctx.Error(ptr, Expected(Kind(), j));
    for (size_t i = 0; i < N; ++i) FieldTraits<T>::Load(out[i], j[i], ctx, ptr + "/" + std::to_string(i));
  }
  static Json Dump(const std::array<T, N>& v, DumpContext& ctx) {
    Json a = Json::array();
    for (const T& e : v) a.push_back(FieldTraits<T>::Dump(e, ctx));
    return a;
  }
  static void Copy(std::array<T, N>& dst, const std::array<T, N>& src, CloneContext& ctx) {
    for (size_t i = 0; i < N; ++i) FieldTraits<T>::Copy(dst[i], src[i], ctx);
  }
};

// Nested records: a struct with static void DescribeRecord(RecordBuilder<R>&).
template <class R>
class RecordBuilder;
// Holds for a type whose static DescribeRecord accepts a builder; this is what selects the record
// traits below, so a struct needs no specialisation of its own.
template <class R>
concept Record = requires(RecordBuilder<R>& b) {
  R::DescribeRecord(b);
};

template <class R>
class RecordBuilder {
 public:
  // The member's type M picks the traits at compile time. The stored functions capture only the
  // pointer to member, not an object, so one descriptor serves all instances of R.
  template <class M>
  RecordBuilder& Field(const char* name, M R::*member) {
    FieldDesc<R> f;
    f.name = name;
    // Runs while the table of R is being built. The Kind of a record is a fixed text that does not
    // ask for Fields(), so a record holding a list of its own type does not re-enter that static's
    // initialisation.
    f.kind = FieldTraits<M>::Kind();
    f.load = [member](R& r, const Json& j, LoadContext& ctx, const std::string& ptr) {
      FieldTraits<M>::Load(r.*member, j, ctx, ptr);
    };
    f.dump = [member](const R& r, DumpContext& ctx) { return FieldTraits<M>::Dump(r.*member, ctx); };
    f.copy = [member](R& d, const R& s, CloneContext& ctx) { FieldTraits<M>::Copy(d.*member, s.*member, ctx); };
    fields.push_back(std::move(f));
    return *this;
  }
  std::vector<FieldDesc<R>> fields;

  // Built on the first call and shared from then on by Load, Dump and Copy, so DescribeRecord runs
  // once here and should depend only on the type.
  static const std::vector<FieldDesc<R>>& Fields() {
    static const std::vector<FieldDesc<R>> built = [] {
      RecordBuilder<R> b;
      R::DescribeRecord(b);
      return std::move(b.fields);
    }();
    return built;
  }
};

template <Record R>
struct FieldTraits<R> {
  static std::string Kind() { return "a record"; }
  // Driven by the keys in the file, not by the table: a field the file leaves out keeps the value
  // it had, which lets a record's defaults stand. An unknown key is reported and skipped, and the
  // remaining keys still load.
  static void Load(R& out, const Json& j, LoadContext& ctx, const std::string& ptr) {
    if (!j.is_object()) return ctx.Error(ptr, Expected("an object", j));
    const auto& fields = RecordBuilder<R>::Fields();
    for (const auto& [key, value] : j.items()) {
      const FieldDesc<R>* f = nullptr;
      for (const auto& candidate : fields)
        if (candidate.name == key) f = &candidate;
      if (!f) {
        ctx.Error(ptr + "/" + key, "no field of that name in this record");
        continue;
      }
      f->load(out, value, ctx, ptr + "/" + key);
    }
  }
  static Json Dump(const R& v, DumpContext& ctx) {
    Json o = Json::object();
    // The JSON library keeps an object's keys sorted, so a dump lists fields by name and not in
    // the order they were described.
    for (const auto& f : RecordBuilder<R>::Fields()) o[f.name] = f.dump(v, ctx);
    return o;
  }
  // Copies described fields only; a member that DescribeRecord does not name keeps whatever dst
  // already held.
  static void Copy(R& dst, const R& src, CloneContext& ctx) {
    for (const auto& f : RecordBuilder<R>::Fields()) f.copy(dst, src, ctx);
  }
};

}  // namespace picturn
