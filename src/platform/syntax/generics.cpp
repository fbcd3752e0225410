// Generic parameters and where clauses: parsing, then printing.
#include "platform/syntax/generics.h"

#include <utility>

#include "diagnostics/diagnostics.h"
#include "platform/syntax/internal.h"
#include "platform/syntax/syntax.h"

namespace tarvex {

using syntax_internal::can_start_bound;
using syntax_internal::const_arg_length;
using syntax_internal::parse_expr_tokens;
using syntax_internal::peek_bound_lifetimes;
using syntax_internal::print_punctuated;
using syntax_internal::push;

namespace {

using syntax_internal::parse_type_into;

// `'b + 'c` after a `:`; may be empty, and may end in `+`.
void parse_lifetime_bounds(ParseStream& in, Punctuated<Lifetime>& bounds) {
  // Each pass stores one lifetime and at most one `+`, so the number of separators tells how the
  // list ended: `'b + 'c` leaves two items and one separator, `'b + 'c +` leaves two of each. The
  // first token that is no lifetime ends the list without an error and stays unread.
  while (in.peek_lifetime()) {
    // The peek has just seen a lifetime, so the result is unwrapped without a check.
    bounds.items.emplace_back() = in.expect_lifetime().value();
    Opt<Punct> plus = in.consume_punct('+');
    if (!plus) break;
    bounds.seps.push_back(*plus);
  }
}

// `'a: 'b + 'c`, after the parameter's attributes.
TARVEX_NOINLINE Status parse_lifetime_param_rest(ParseStream& in, LifetimeParam& param) {
  ASSIGN_OR_RETURN(param.lifetime, in.expect_lifetime());
  param.colon = in.consume_punct(':');
  if (param.colon) parse_lifetime_bounds(in, param.bounds);
  return ok_status();
}

// The default of a const parameter: `3`, `-1`, `{ N + 1 }`, `M`, `a::M`.
TARVEX_NOINLINE Status parse_const_default(ParseStream& in, Opt<Expr>& value) {
  // A length of 0 means that no literal, sign or block begins here; only then is a path tried.
  std::size_t n = const_arg_length(in);
  if (n == 0 && (syntax_internal::peek_colon2(in) || syntax_internal::peek_segment_ident(in))) {
    // The path is parsed on a copy of the stream just to measure it; `in` stays put, so that
    // `parse_expr_tokens` can read the same tokens again as an expression. For `a::M` the length
    // is 4, as `::` is two tokens.
    ParseStream fork = in;
    RETURN_IF_ERROR(parse_expr_path(fork));
    n = fork.pos() - in.pos();
  }
  if (n == 0) return in.error_expected(text::kWantConstArgument);
  return parse_expr_tokens(in, n, value.emplace());
}

// `const N: usize = 3`, after the parameter's attributes.
TARVEX_NOINLINE Status parse_const_param(ParseStream& in, ConstParam& param) {
  // The caller must have seen `const` next: the identifier is dereferenced unchecked.
  param.const_tok = *in.next().ident();
  ASSIGN_OR_RETURN(param.ident, in.expect_ident());
  RETURN_IF_ERROR(syntax_internal::expect_punct_into(in, ':', param.colon));
  RETURN_IF_ERROR(parse_type_into(in, param.ty, true));
  param.eq = in.consume_punct('=');
  if (param.eq) return parse_const_default(in, param.default_value);
  return ok_status();
}

// `T: Clone + 'a = u8`, after the parameter's attributes.
TARVEX_NOINLINE Status parse_type_param(ParseStream& in, TypeParam& param) {
  ASSIGN_OR_RETURN(param.ident, in.expect_ident());
  param.colon = in.consume_punct(':');
  // A colon with nothing after it is accepted: `T: = u8` keeps the colon, leaves the bounds empty
  // and goes on to the default.
  if (param.colon && can_start_bound(in)) {
    RETURN_IF_ERROR(syntax_internal::parse_bounds_into(in, param.bounds));
  }
  param.eq = in.consume_punct('=');
  if (param.eq) return parse_type_into(in, param.default_type.emplace(), true);
  return ok_status();
}

// One generic parameter, made in `out`.
Status parse_generic_param_into(ParseStream& in, GenericParam& out) {
  // Most parameters have no attribute: that is seen without a call.
  List<Attribute> attrs;
  // The attributes come before the token that decides the parameter's form, so they are held here
  // and handed to whichever alternative is then made.
  if (in.peek_punct('#')) RETURN_IF_ERROR(parse_outer_attributes_into(in, attrs));
  Lookahead look(in);
  if (look.peek_lifetime()) {
    LifetimeParam& param = out.emplace<LifetimeParam>();
    param.attrs = attrs;
    return parse_lifetime_param_rest(in, param);
  }
  // An identifier is never `const`, so trying it first changes nothing.
  if (look.peek_ident()) {
    TypeParam& param = out.emplace<TypeParam>();
    param.attrs = attrs;
    return parse_type_param(in, param);
  }
  if (look.peek_keyword("const")) {
    ConstParam& param = out.emplace<ConstParam>();
    param.attrs = attrs;
    return parse_const_param(in, param);
  }
  // Also reached when attributes were read but no parameter follows them, as in `<#[a]>`.
  return look.error();
}

// One where predicate, made in `out`.
Status parse_where_predicate_into(ParseStream& in, WherePredicate& out) {
  if (in.peek_lifetime()) {
    PredicateLifetime& pred = out.emplace<PredicateLifetime>();
    ASSIGN_OR_RETURN(pred.lifetime, in.expect_lifetime());
    // Unlike in a parameter list, the colon is required here, though the bounds after it may still
    // be empty.
    RETURN_IF_ERROR(syntax_internal::expect_punct_into(in, ':', pred.colon));
    parse_lifetime_bounds(in, pred.bounds);
    return ok_status();
  }
  PredicateType& pred = out.emplace<PredicateType>();
  if (peek_bound_lifetimes(in)) {
    RETURN_IF_ERROR(syntax_internal::parse_opt_bound_lifetimes(in, pred.lifetimes));
  }
  RETURN_IF_ERROR(parse_type_into(in, pred.bounded_ty, true));
  RETURN_IF_ERROR(syntax_internal::expect_punct_into(in, ':', pred.colon));
  if (can_start_bound(in)) return syntax_internal::parse_bounds_into(in, pred.bounds);
  return ok_status();
}

// The token `p` as parsed, or a new `c` for a node made without it.
void push_or(TokenStream& out, const Opt<Punct>& p, char c) {
  // Reusing the parsed token keeps its span and spacing in the output.
  if (p) {
    push(out, *p);
  } else {
    push(out, Punct(c));
  }
}

// `: 'b + 'c` after a lifetime parameter.
void print_lifetime_bounds(const Opt<Punct>& colon, const Punctuated<Lifetime>& bounds,
                           TokenStream& out) {
  // A stored colon is printed even without bounds, so `'a:` comes back as written; bounds added to
  // a plain `'a` get a new colon.
  if (colon || !bounds.empty()) push_or(out, colon, ':');
  print_punctuated(bounds, out);
}

// Prints each generic parameter form: `#[a] T: Clone = u8`, `const N: u8 = 3`.
struct ParamPrinter {
  TokenStream& out;

  void operator()(const LifetimeParam& p) const { to_tokens(p, out); }
  void operator()(const TypeParam& p) const {
    to_tokens(p.attrs, out);
    push(out, p.ident);
    if (p.colon || !p.bounds.empty()) push_or(out, p.colon, ':');
    to_tokens(p.bounds, out);
    // The default decides, not the `=`: a stored `=` without a default prints nothing.
    if (p.default_type) {
      push_or(out, p.eq, '=');
      to_tokens(*p.default_type, out);
    }
  }
  void operator()(const ConstParam& p) const {
    to_tokens(p.attrs, out);
    push(out, p.const_tok);
    push(out, p.ident);
    push(out, p.colon);
    to_tokens(p.ty, out);
    if (p.default_value) {
      push_or(out, p.eq, '=');
      to_tokens(*p.default_value, out);
    }
  }
};

}  // namespace

namespace syntax_internal {

Status parse_lifetime_param_into(ParseStream& in, LifetimeParam& param) {
  // Attributes already in `param` are dropped before the new ones are read.
  param.attrs = List<Attribute>();
  RETURN_IF_ERROR(parse_outer_attributes_into(in, param.attrs));
  return parse_lifetime_param_rest(in, param);
}

Status parse_generics_into(ParseStream& in, Generics& generics) {
  generics.lt = in.consume_punct('<');
  if (!generics.lt) return ok_status();
  // `<>` skips the loop and leaves both brackets set with no parameters. A trailing comma is fine,
  // since `>` is looked for again after each separator. The end of the stream needs no test of its
  // own: the parameter parser fails on it.
  while (!in.peek_punct('>')) {
    RETURN_IF_ERROR(parse_generic_param_into(in, generics.params.items.emplace_back()));
    if (in.peek_punct(',')) {
      syntax_internal::take_sep(in, generics.params.seps);
    } else if (!in.peek_punct('>')) {
      return syntax_internal::comma_or_gt_error(in);
    }
  }
  // The loop is left normally only with `>` next, so this token is known to be a punctuation.
  generics.gt = *in.next().punct();
  return ok_status();
}

Status parse_where_clause_into(ParseStream& in, Opt<WhereClause>& out) {
  Opt<Ident> where_tok = in.consume_keyword("where");
  if (!where_tok) {
    // Clears a clause that `out` may hold from before, so that an empty result means no `where`
    // was read.
    out.reset();
    return ok_status();
  }
  WhereClause& clause = out.emplace();
  clause.where_tok = *where_tok;
  // The stop tokens are tested before each predicate, which allows both a bare `where` and a
  // trailing comma, as in `where T: Copy, {`. The stop token is left for the caller.
  while (!in.at_end() && !in.peek_group(Delimiter::Brace) && !in.peek_punct(';') &&
         !in.peek_punct('=')) {
    RETURN_IF_ERROR(parse_where_predicate_into(in, clause.predicates.items.emplace_back()));
    Opt<Punct> comma = in.consume_punct(',');
    // Without a comma the clause is over; whatever comes next is the caller's to accept or reject.
    if (!comma) break;
    clause.predicates.seps.push_back(*comma);
  }
  return ok_status();
}

}  // namespace syntax_internal

Result<LifetimeParam> parse_lifetime_param(ParseStream& in) {
  return result_of(in, syntax_internal::parse_lifetime_param_into);
}

Result<GenericParam> parse_generic_param(ParseStream& in) {
  return result_of(in, parse_generic_param_into);
}

// The result's `where_clause` stays empty; a caller that wants one parses it separately.
Result<Generics> parse_generics(ParseStream& in) {
  return result_of(in, syntax_internal::parse_generics_into);
}

Result<Opt<WhereClause>> parse_where_clause(ParseStream& in) {
  return result_of(in, syntax_internal::parse_where_clause_into);
}

Result<WherePredicate> parse_where_predicate(ParseStream& in) {
  return result_of(in, parse_where_predicate_into);
}

void to_tokens(const Generics& node, TokenStream& out) {
  // A parsed `<>` still prints, as its `<` is stored; parameters added to a node without brackets
  // get new ones.
  if (!node.lt && node.params.empty()) return;
  push_or(out, node.lt, '<');
  // Only stored separators are printed. Code that appends a parameter must add the `,` as well:
  // two items with no separator would print as `<T U>`.
  print_punctuated(node.params, out);
  push_or(out, node.gt, '>');
}

void to_tokens(const GenericParam& node, TokenStream& out) { visit(ParamPrinter{out}, node); }

// Prints `where` even when there are no predicates, so the caller decides whether a clause is
// there at all.
void to_tokens(const WhereClause& node, TokenStream& out) {
  push(out, node.where_tok);
  print_punctuated(node.predicates, out);
}

void to_tokens(const WherePredicate& node, TokenStream& out) {
  if (const PredicateLifetime* p = get_if<PredicateLifetime>(&node)) {
    to_tokens(p->lifetime, out);
    push(out, p->colon);
    print_punctuated(p->bounds, out);
    return;
  }
  // With only two alternatives, a predicate that is not a lifetime's must be a type's.
  const PredicateType& p = get<PredicateType>(node);
  if (p.lifetimes) to_tokens(*p.lifetimes, out);
  to_tokens(p.bounded_ty, out);
  push(out, p.colon);
  to_tokens(p.bounds, out);
}

// `ParamPrinter` calls this too, so a lifetime prints the same on its own and inside a generic
// parameter.
void to_tokens(const LifetimeParam& node, TokenStream& out) {
  to_tokens(node.attrs, out);
  to_tokens(node.lifetime, out);
  print_lifetime_bounds(node.colon, node.bounds, out);
}

}  // namespace tarvex
