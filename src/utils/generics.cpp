// Impl generics, type generics, where clauses and the `'de` variant.
#include "utils/generics.h"

#include <utility>

namespace tarvex {

namespace {

// One token after those of `out`, made in its slot: one copy of the append
// for every caller.
void push(TokenStream& out, const Ident& ident) { out.emplace_back(ident); }
void push(TokenStream& out, const Punct& punct) { out.emplace_back(punct); }

// A call-site `,` after the tokens of `out`.
void push_comma(TokenStream& out) { push(out, Punct(',')); }

// The declaration's own punctuation if it has it, else a call-site `ch`.
void push_or(TokenStream& out, const Opt<Punct>& own, char ch) {
  push(out, own ? *own : Punct(ch));
}

// `'a + 'b` in `'a: 'a + 'b`, separators as written.
void lifetimes_to_tokens(const Punctuated<Lifetime>& list, TokenStream& out) {
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    to_tokens(list.items[i], out);
    if (i < list.seps.size()) push(out, list.seps[i]);
  }
}

// `#[a] 'a: 'b`: attributes, the lifetime, and `:` with the bounds if any.
void lifetime_param_whole(const LifetimeParam& p, TokenStream& out) {
  to_tokens(p.attrs, out);
  to_tokens(p.lifetime, out);
  if (!p.bounds.empty()) {
    push_or(out, p.colon, ':');
    lifetimes_to_tokens(p.bounds, out);
  }
}

// `'a`: a lifetime parameter's lifetime alone.
void lifetime_param_name(const LifetimeParam& p, TokenStream& out) { to_tokens(p.lifetime, out); }

// `#[a] T: Clone` (default left off) or `#[a] const N: usize` (default left off).
void type_or_const_param_for_impl(const GenericParam& param, TokenStream& out) {
  if (const TypeParam* t = get_if<TypeParam>(&param)) {
    to_tokens(t->attrs, out);
    push(out, t->ident);
    if (!t->bounds.empty()) {
      push_or(out, t->colon, ':');
      to_tokens(t->bounds, out);
    }
    return;
  }
  if (const ConstParam* c = get_if<ConstParam>(&param)) {
    to_tokens(c->attrs, out);
    push(out, c->const_tok);
    push(out, c->ident);
    push(out, c->colon);
    to_tokens(c->ty, out);
  }
}

// `T` or `N`: a type or const parameter's name alone.
void type_or_const_param_name(const GenericParam& param, TokenStream& out) {
  if (const TypeParam* t = get_if<TypeParam>(&param)) {
    push(out, t->ident);
  } else if (const ConstParam* c = get_if<ConstParam>(&param)) {
    push(out, c->ident);
  }
}

// The shared frame of impl and type generics: `<`, the lifetimes in order,
// then types and consts in order (a `,` inserted before the first of them
// when the last item printed had none), each with the comma written after
// it, then `>`. `lifetime` and `other` print one parameter.
void params_to_tokens(const Generics& g, void (*lifetime)(const LifetimeParam&, TokenStream&),
                      void (*other)(const GenericParam&, TokenStream&), TokenStream& out) {
  const Punctuated<GenericParam>& params = g.params;
  if (params.empty()) return;
  push_or(out, g.lt, '<');
  bool trailing_or_empty = true;
  for (std::size_t i = 0; i < params.items.size(); ++i) {
    const LifetimeParam* lt = get_if<LifetimeParam>(&params.items[i]);
    if (lt == nullptr) continue;
    lifetime(*lt, out);
    trailing_or_empty = i < params.seps.size();
    if (trailing_or_empty) push(out, params.seps[i]);
  }
  for (std::size_t i = 0; i < params.items.size(); ++i) {
    if (holds_alternative<LifetimeParam>(params.items[i])) continue;
    if (!trailing_or_empty) {
      push_comma(out);
      trailing_or_empty = true;
    }
    other(params.items[i], out);
    if (i < params.seps.size()) push(out, params.seps[i]);
  }
  push_or(out, g.gt, '>');
}

// The predicates with their commas as they stand.
void predicates_to_tokens(const Punctuated<WherePredicate>& predicates, TokenStream& out) {
  for (std::size_t i = 0; i < predicates.items.size(); ++i) {
    to_tokens(predicates.items[i], out);
    if (i < predicates.seps.size()) push(out, predicates.seps[i]);
  }
}

}  // namespace

SplitGenerics split_for_impl(const Generics& generics) {
  const WhereClause* where = generics.where_clause ? &*generics.where_clause : nullptr;
  return SplitGenerics{ImplGenerics(generics), TypeGenerics(generics), where};
}

DeSplitGenerics split_with_de_lifetime(const Generics& generics) {
  SplitGenerics split = split_for_impl(generics);
  return DeSplitGenerics{DeImplGenerics(generics), split.ty_generics, split.where_clause};
}

void add_where_predicate(Generics& generics, const WherePredicate& predicate) {
  if (!generics.where_clause) generics.where_clause.emplace();
  Punctuated<WherePredicate>& predicates = generics.where_clause->predicates;
  if (!predicates.empty() && !predicates.trailing()) predicates.seps.push_back(Punct(','));
  // Made in its slot: `predicate` never lives in the list.
  predicates.items.emplace_back(predicate);
}

Status add_where_predicate_tokens(Generics& generics, const TokenStream& tokens) {
  // All of `tokens` as one predicate, parsed as `parse_all` would.
  ParseContext ctx;
  ParseStream in(tokens, ctx, kCallSite);
  Result<WherePredicate> predicate = parse_where_predicate(in);
  if (!predicate.ok()) return predicate.error();
  RETURN_IF_ERROR(in.expect_end());
  add_where_predicate(generics, *predicate);
  return ok_status();
}

void to_tokens(const ImplGenerics& node, TokenStream& out) {
  params_to_tokens(node.generics(), lifetime_param_whole, type_or_const_param_for_impl, out);
}

void to_tokens(const TypeGenerics& node, TokenStream& out) {
  params_to_tokens(node.generics(), lifetime_param_name, type_or_const_param_name, out);
}

void to_tokens(const DeImplGenerics& node, TokenStream& out) {
  // The impl generics of `'de` followed by the declared parameters, joined by
  // exactly one call-site comma each (the declaration's own commas are not
  // carried over), printed without building that list.
  // `'de` as `lifetime_param_whole` prints it, printed once.
  static const TokenStream kDe = made_permanent([] {
    LifetimeParam de;
    de.lifetime.ident = Ident("de");
    TokenStream tokens;
    lifetime_param_whole(de, tokens);
    return tokens;
  });
  const Generics& declared = node.generics();
  const List<GenericParam>& params = declared.params.items;
  const std::size_t n = params.size();
  push_or(out, declared.lt, '<');
  append_tokens(out, kDe);
  // Lifetimes first, then types and consts; a comma follows every item of the
  // list but the last, and one goes before the first type or const when the
  // last lifetime had none.
  bool trailing_or_empty = n > 0;
  if (trailing_or_empty) push_comma(out);
  for (std::size_t k = 0; k < n; ++k) {
    const LifetimeParam* lt = get_if<LifetimeParam>(&params[k]);
    if (lt == nullptr) continue;
    lifetime_param_whole(*lt, out);
    trailing_or_empty = k + 1 < n;
    if (trailing_or_empty) push_comma(out);
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (holds_alternative<LifetimeParam>(params[k])) continue;
    if (!trailing_or_empty) {
      push_comma(out);
      trailing_or_empty = true;
    }
    type_or_const_param_for_impl(params[k], out);
    if (k + 1 < n) push_comma(out);
  }
  push_or(out, declared.gt, '>');
}

void where_clause_to_tokens(const WhereClause* clause, TokenStream& out) {
  if (clause == nullptr || clause->predicates.empty()) return;
  push(out, clause->where_tok);
  predicates_to_tokens(clause->predicates, out);
}

void where_clause_to_tokens_with(const WhereClause* clause, const TokenStream* const* extra,
                                 std::size_t extra_count, TokenStream& out) {
  if (extra_count == 0) {
    where_clause_to_tokens(clause, out);
    return;
  }
  // The commas `add_where_predicate` puts in: one before each added
  // predicate unless it is the first or a comma ends the clause already.
  bool needs_comma = where_clause_start(clause, out);
  for (std::size_t i = 0; i < extra_count; ++i) {
    if (needs_comma) push_comma(out);
    append_tokens(out, *extra[i]);
    needs_comma = true;
  }
}

bool where_clause_start(const WhereClause* clause, TokenStream& out) {
  static const Ident kWhere = made_permanent([] { return WhereClause().where_tok; });
  const bool had = clause != nullptr && !clause->predicates.empty();
  push(out, clause != nullptr ? clause->where_tok : kWhere);
  if (had) predicates_to_tokens(clause->predicates, out);
  return had && !clause->predicates.trailing();
}

bool is_plain_path_tokens(const TokenStream& tokens) {
  for (const TokenTree& tt : tokens) {
    if (tt.ident()) continue;
    const Punct* p = tt.punct();
    if (!p || p->ch != ':') return false;
  }
  return true;
}

}  // namespace tarvex
