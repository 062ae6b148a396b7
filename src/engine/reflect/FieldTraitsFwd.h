#pragma once
// The field kinds' template alone, without JSON: for a header whose type has
// a field kind of its own, defined in a header of its own, to declare that it
// has one. A field of that type then fails to compile until the kind's header
// is included, rather than quietly taking a more general kind.

namespace picturn {

template <class T, class Enable = void>
struct FieldTraits;

}  // namespace picturn
