// Placeholder replacement and the scan of conversion types.
#include "lib/serde_as/replace_infer.h"

#include <utility>
#include <vector>

#include "platform/variant.h"

namespace tarvex {
namespace {

// Types handed in were parsed under the parser's depth limit; the same
// bound (`kMaxNestingDepth`) only keeps a hand-built tree from running the
// stack out. Deeper levels are left as written (replacement) or not looked
// at (scan).

void replace_in(Type& ty, const Type& replacement, int depth);

// The element type of an array, slice, pointer, reference, parenthesised or
// invisible-group type; null for any other type.
Type* element_of(Type& ty) {
  if (TypeArray* t = get_if<TypeArray>(&ty)) return &*t->elem;
  if (TypeSlice* t = get_if<TypeSlice>(&ty)) return &*t->elem;
  if (TypePtr* t = get_if<TypePtr>(&ty)) return &*t->elem;
  if (TypeReference* t = get_if<TypeReference>(&ty)) return &*t->elem;
  if (TypeParen* t = get_if<TypeParen>(&ty)) return &*t->elem;
  if (TypeGroup* t = get_if<TypeGroup>(&ty)) return &*t->elem;
  return nullptr;
}

// As above, for reading only.
const Type* element_of(const Type& ty) { return element_of(const_cast<Type&>(ty)); }

// The commas between `n` arguments written anew: one call-site `,` between
// neighbours and none after the last.
template <class T>
void rewrite_commas(Punctuated<T>& list) {
  std::size_t want = list.items.empty() ? 0 : list.items.size() - 1;
  List<Punct> fresh;
  fresh.reserve(want);
  for (std::size_t i = 0; i < want; ++i) fresh.push_back(Punct(',', Spacing::Alone, kCallSite));
  list.seps = fresh;
}

// `Vec<_, A>` replaces `_` and `A`; `Fn(_) -> _` its inputs and output.
void replace_in_last_segment(Path& path, const Type& replacement, int depth) {
  if (path.segments.items.empty()) return;
  PathSegment& last = path.segments.items.back();
  if (AngleBracketedArgs* angle = get_if<AngleBracketedArgs>(&last.args)) {
    for (GenericArgument& arg : angle->args.items) {
      // Lifetimes, consts, bindings (`Item = _`) and constraints stay.
      if (Type* t = get_if<Type>(&arg)) replace_in(*t, replacement, depth);
    }
    rewrite_commas(angle->args);
  } else if (ParenthesizedArgs* paren = get_if<ParenthesizedArgs>(&last.args)) {
    for (Type& input : paren->inputs.items) replace_in(input, replacement, depth);
    rewrite_commas(paren->inputs);
    if (paren->output.ty) replace_in(**paren->output.ty, replacement, depth);
  }
}

// Replaces in place; the groups around a replaced type print anew by
// themselves.
void replace_in(Type& ty, const Type& replacement, int depth) {
  if (depth > static_cast<int>(kMaxNestingDepth)) return;
  ++depth;
  if (holds_alternative<TypeInfer>(ty)) {
    ty = replacement;
    return;
  }
  // A path, the most common form, is looked at first.
  if (TypePath* t = get_if<TypePath>(&ty)) {
    // The qualified self (`<_ as Tr>::`) and earlier segments stay.
    return replace_in_last_segment(t->path, replacement, depth);
  }
  // An array's length is an expression, kept as written even when it is `_`.
  if (Type* elem = element_of(ty)) return replace_in(*elem, replacement, depth);
  if (TypeTuple* t = get_if<TypeTuple>(&ty)) {
    // A tuple keeps its own commas, so `(_,)` stays a one-element tuple.
    for (Type& elem : t->elems.items) replace_in(elem, replacement, depth);
    return;
  }
  // Function pointers, `impl` and `dyn` types, macros, `!` and verbatim
  // tokens are not entered.
}

bool same_ident(const Ident& a, const Ident& b) { return a.raw == b.raw && a.text == b.text; }

// What `scan` has found so far, and the name it looks for.
struct Scan {
  const Ident& name;
  TypeScan found;
};

void scan(const Type& ty, Scan& s, int depth);

// Whether the commas between a last segment's arguments would be written
// differently: one after the last argument, or one joint to what follows.
bool commas_change(const List<Punct>& seps, std::size_t items) {
  if (seps.size() >= items && items != 0) return true;
  for (const Punct& p : seps) {
    if (p.joint()) return true;
  }
  return false;
}

// `BorrowCow`, `x::BorrowCow<'a>`, `Vec<BorrowCow>`, `F<Fn(BorrowCow)>`.
void scan_path(const Path& path, Scan& s, int depth) {
  if (path.segments.items.empty()) return;
  const PathSegment& last = path.segments.items.back();
  if (same_ident(last.ident, s.name)) s.found.embeds_name = true;
  if (const AngleBracketedArgs* angle = get_if<AngleBracketedArgs>(&last.args)) {
    if (commas_change(angle->args.seps, angle->args.items.size())) s.found.changes_text = true;
    for (const GenericArgument& arg : angle->args.items) {
      if (const Type* t = get_if<Type>(&arg)) scan(*t, s, depth);
    }
  } else if (const ParenthesizedArgs* paren = get_if<ParenthesizedArgs>(&last.args)) {
    if (commas_change(paren->inputs.seps, paren->inputs.items.size())) {
      s.found.changes_text = true;
    }
    for (const Type& input : paren->inputs.items) scan(input, s, depth);
    if (paren->output.ty) scan(**paren->output.ty, s, depth);
  }
}

// The same positions as `replace_in`.
void scan(const Type& ty, Scan& s, int depth) {
  if (depth > static_cast<int>(kMaxNestingDepth)) return;
  ++depth;
  // A path, the most common form, is looked at first.
  if (const TypePath* t = get_if<TypePath>(&ty)) return scan_path(t->path, s, depth);
  if (holds_alternative<TypeInfer>(ty)) {
    s.found.changes_text = true;
    return;
  }
  if (const Type* elem = element_of(ty)) return scan(*elem, s, depth);
  if (const TypeTuple* t = get_if<TypeTuple>(&ty)) {
    for (const Type& elem : t->elems.items) scan(elem, s, depth);
  }
}

}  // namespace

// `(_, Vec<_>)` with `::tarvex::Same` becomes `(::tarvex::Same, Vec<::tarvex::Same>)`.
void replace_infer_in_place(Type& ty, const Type& replacement) { replace_in(ty, replacement, 0); }

// `Vec<_>` changes its text; `Vec<BorrowCow>` embeds `BorrowCow`; `fn(BorrowCow)`
// does not.
TypeScan scan_type(const Type& ty, const Ident& name) {
  Scan s{name, TypeScan()};
  scan(ty, s, 0);
  return s.found;
}

}  // namespace tarvex
