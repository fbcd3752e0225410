#include "apply/type_pattern.h"

#include "platform/token_equal.h"

namespace tarvex {
namespace {

// Both sides printed and compared token by token. Spacing is left out: the
// spacing of a node's last token depends on what follows it in the source
// (`u8>,` against `u8> =>`), not on the node. Only the tokens of a macro
// invocation compare their spacing as well.
// Prints the node of type T at `node`.
template <class T>
void print_node(const void* node, TokenStream& out) {
  to_tokens(*static_cast<const T*>(node), out);
}

// Whether the nodes at `a` and `b`, both printed by `print`, print as the
// same tokens, spacing aside: one copy of the comparison for every kind.
bool same_printed(void (*print)(const void*, TokenStream&), const void* a, const void* b) {
  TokenStream x;
  TokenStream y;
  print(a, x);
  print(b, y);
  return tokens_equal(x, y, /*compare_spacing=*/false);
}

template <class T>
bool equal(const T& a, const T& b) {
  return same_printed(print_node<T>, &a, &b);
}

bool macro_equal(const TypeMacro& a, const TypeMacro& b) {
  return equal(a.path, b.path) && a.delim.delimiter == b.delim.delimiter &&
         tokens_equal(a.delim.stream(), b.delim.stream(), /*compare_spacing=*/true);
}

bool is_underscore(const Expr& e) {
  return e.tokens.size() == 1 && e.tokens[0].ident() && e.tokens[0].ident()->is("_");
}

bool qself_equal(const OptionalBox<QSelf>& a, const OptionalBox<QSelf>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return equal(*a->ty, *b->ty) && a->as_tok.has_value() == b->as_tok.has_value() &&
         a->position == b->position;
}

// One generic argument of a pattern segment against the field type's.
bool argument_agrees(const GenericArgument& pattern, const GenericArgument& arg) {
  const Type* p = pattern.type();
  const Type* t = arg.type();
  if (p && t) return ty_pattern_matches_ty(*p, *t);
  return equal(pattern, arg);
}

bool segment_agrees(const PathSegment& pattern, const PathSegment& seg) {
  if (pattern.ident.text != seg.ident.text || pattern.ident.raw != seg.ident.raw) return false;
  if (const auto* p = get_if<AngleBracketedArgs>(&pattern.args)) {
    const auto* a = get_if<AngleBracketedArgs>(&seg.args);
    if (!a || a->args.size() != p->args.size()) return false;
    for (std::size_t i = 0; i < p->args.size(); ++i) {
      if (!argument_agrees(p->args.items[i], a->args.items[i])) return false;
    }
    return true;
  }
  if (const auto* p = get_if<ParenthesizedArgs>(&pattern.args)) {
    const auto* a = get_if<ParenthesizedArgs>(&seg.args);
    return a && equal(*p, *a);
  }
  return true;
}

}  // namespace

bool path_pattern_matches_path(const Path& pattern, const Path& path) {
  if (pattern.leading_colon.has_value() != path.leading_colon.has_value()) return false;
  if (pattern.segments.size() != path.segments.size()) return false;
  for (std::size_t i = 0; i < pattern.segments.size(); ++i) {
    if (!segment_agrees(pattern.segments.items[i], path.segments.items[i])) return false;
  }
  return true;
}

bool ty_pattern_matches_ty(const Type& pattern_in, const Type& ty_in) {
  // A loop: the kinds that hold one element type (arrays, pointers,
  // references, slices, parentheses) go on with the elements once the rest
  // of them agrees, and invisible groups on either side are looked through;
  // a macro may wrap a type many times and parentheses nest as deep as the
  // parser lets them.
  const Type* pattern = &pattern_in;
  const Type* ty = &ty_in;
  for (;;) {
    if (const auto* g = get_if<TypeGroup>(pattern)) {
      pattern = &*g->elem;
      continue;
    }
    if (const auto* g = get_if<TypeGroup>(ty)) {
      ty = &*g->elem;
      continue;
    }
    const std::size_t kind = pattern->index();
    if (kind == Type::kIndexOf<TypeInfer>) return true;
    // Every other pattern matches only a type of its own kind.
    if (kind != ty->index()) return false;
    switch (kind) {
      case Type::kIndexOf<TypeArray>: {
        const auto& p = *get_if<TypeArray>(pattern);
        const auto& t = *get_if<TypeArray>(ty);
        if (!is_underscore(*p.len) && !equal(*p.len, *t.len)) return false;
        pattern = &*p.elem;
        ty = &*t.elem;
        continue;
      }
      // Function pointers, `impl Trait` and trait objects: alike token for
      // token.
      case Type::kIndexOf<Box<TypeBareFn>>:
      case Type::kIndexOf<TypeImplTrait>:
      case Type::kIndexOf<TypeTraitObject>:
        return equal(*pattern, *ty);
      case Type::kIndexOf<TypeMacro>:
        return macro_equal(*get_if<TypeMacro>(pattern), *get_if<TypeMacro>(ty));
      case Type::kIndexOf<TypeNever>:
        return true;
      case Type::kIndexOf<TypeParen>:
        pattern = &*get_if<TypeParen>(pattern)->elem;
        ty = &*get_if<TypeParen>(ty)->elem;
        continue;
      case Type::kIndexOf<TypePath>: {
        const auto& p = *get_if<TypePath>(pattern);
        const auto& t = *get_if<TypePath>(ty);
        return qself_equal(p.qself, t.qself) && path_pattern_matches_path(p.path, t.path);
      }
      case Type::kIndexOf<TypePtr>: {
        const auto& p = *get_if<TypePtr>(pattern);
        const auto& t = *get_if<TypePtr>(ty);
        if (p.const_tok.has_value() != t.const_tok.has_value() ||
            p.mut_tok.has_value() != t.mut_tok.has_value()) {
          return false;
        }
        pattern = &*p.elem;
        ty = &*t.elem;
        continue;
      }
      case Type::kIndexOf<TypeReference>: {
        const auto& p = *get_if<TypeReference>(pattern);
        const auto& t = *get_if<TypeReference>(ty);
        if (p.lifetime && (!t.lifetime || t.lifetime->ident.text != p.lifetime->ident.text ||
                           t.lifetime->ident.raw != p.lifetime->ident.raw)) {
          return false;
        }
        pattern = &*p.elem;
        ty = &*t.elem;
        continue;
      }
      case Type::kIndexOf<TypeSlice>:
        pattern = &*get_if<TypeSlice>(pattern)->elem;
        ty = &*get_if<TypeSlice>(ty)->elem;
        continue;
      case Type::kIndexOf<TypeTuple>: {
        const auto& p = *get_if<TypeTuple>(pattern);
        const auto& t = *get_if<TypeTuple>(ty);
        if (t.elems.size() != p.elems.size()) return false;
        for (std::size_t i = 0; i < p.elems.size(); ++i) {
          if (!ty_pattern_matches_ty(p.elems.items[i], t.elems.items[i])) return false;
        }
        return true;
      }
      default:
        // Verbatim patterns match nothing, not even identical tokens.
        return false;
    }
  }
}

}  // namespace tarvex
