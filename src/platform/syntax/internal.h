// Helpers shared by the path, type and generics parsers and printers; not
// part of the syntax interface.
#pragma once

#include <cstddef>
#include <utility>

#include "platform/syntax/syntax.h"

/// Keeps a parser out of its caller, so that the locals of every form a
/// dispatching parser could take do not all sit in each recursive frame: deep
/// nesting then costs only the frames of the forms actually nested.
#if defined(_MSC_VER)
#define TARVEX_NOINLINE __declspec(noinline)
#elif defined(__GNUC__) || defined(__clang__)
#define TARVEX_NOINLINE __attribute__((noinline))
#else
#define TARVEX_NOINLINE
#endif

namespace tarvex {
namespace syntax_internal {

/// One token, or the two of `::`, appended to `out`.
void push(TokenStream& out, const Punct& p);
void push(TokenStream& out, const Ident& id);
void push(TokenStream& out, const Punct2& p);
void push(TokenStream& out, const Group& g);
void push(TokenStream& out, const Literal& lit);
/// A new element at the end of a list of bounds or of types, made empty.
TypeParamBound& add_bound(Punctuated<TypeParamBound>& list);
Type& add_type(Punctuated<Type>& list);

/// Items and the separators stored between them, a trailing one included:
/// `a, b,`; each item printed by its `to_tokens`.
template <class T>
void print_punctuated(const Punctuated<T, Punct>& list, TokenStream& out) {
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    to_tokens(list.items[i], out);
    if (i < list.seps.size()) push(out, list.seps[i]);
  }
}

/// Hands out the group a node printed: `tokens`, what it printed inside its
/// delimiters, are compared with those of the group as parsed (spans, spacing
/// and nested groups' origins included); when they are the same the group as
/// parsed goes to `out`, so an unchanged group stays the input's own, else a
/// new group of delimiter `d` and the node's span.
void emit_group(const GroupToken& g, Delimiter d, const TokenStream& tokens, TokenStream& out);

/// Room for what a node prints inside its group: as many tokens as the group
/// as parsed holds (a short group's at once for a node made anew).
TokenStream group_buffer(const GroupToken& g);

/// A node's group: what `inner` prints, handed out by `emit_group`.
template <class F>
void print_group(const GroupToken& g, Delimiter d, TokenStream& out, F inner) {
  TokenStream tokens = group_buffer(g);
  inner(tokens);
  emit_group(g, d, tokens, out);
}

/// The delimiters of a group just read: its span, and the group itself.
inline GroupToken group_token(const Group& g) {
  GroupToken t;
  t.span = g.span;
  t.source = g;
  return t;
}

/// `inner` inside invisible groups of the spans of `outer` and of each lone
/// invisible group within it: how a node that came in such groups (a
/// `$p:path`, a `$m:meta`) prints. When `inner` is what the innermost group
/// holds, `outer` itself is the answer.
void print_in_groups(const Group& outer, TokenStream inner, TokenStream& out);

/// A raw identifier, or a plain one that is no keyword and not `_`: a name
/// that can only begin a path wherever a type, bound or argument may stand.
inline bool peek_plain_name(const ParseStream& in) {
  const TokenTree* t = in.peek();
  const Ident* id = t ? t->ident() : nullptr;
  if (!id) return false;
  if (id->raw) return true;
  return id->text.size() == 1 ? id->text[0] != '_' : !is_keyword(id->text);
}

/// An identifier that may stand as a path segment: any identifier but `_` or
/// a keyword, except the path keywords `self`, `Self`, `super` and `crate`.
bool peek_segment_ident(const ParseStream& in, std::size_t n = 0);
/// True when the next tokens can begin a bound: a lifetime, a path, `?`,
/// `~const`, `for<`, `(`, `use<` and the like.
bool can_start_bound(const ParseStream& in);
/// True when the next token can begin a type.
bool can_start_type(const ParseStream& in);
/// The number of tokens of a const argument written without a path at the
/// cursor (`3`, `-1`, `true`, `{ N + 1 }`), or 0.
std::size_t const_arg_length(const ParseStream& in);
/// Parses the next `n` tokens of `in` as one expression (every one of them
/// used) into `out` and moves past them.
Status parse_expr_tokens(ParseStream& in, std::size_t n, Expr& out);
/// `B`, `B<T>`, `Fn(A) -> R`: one segment with its arguments.
void print_path_segment(const PathSegment& seg, TokenStream& out);
/// The arguments of a segment that has some, after its name.
void print_segment_args(const PathSegment& seg, TokenStream& out);
/// The segments `[from, to)` of `path`, each followed by its `::` when one
/// is stored after it and its index is below `seps_to`.
void print_segments(const Path& path, std::size_t from, std::size_t to, std::size_t seps_to,
                    TokenStream& out);
/// Two punctuation tokens, the first joint: `::`, `->`.
void push_joint(TokenStream& out, char first, char second);
/// The parsers below fill a node their caller owns (a list's new element, a
/// box's node), so that no node is copied on its way up; after an error the
/// node is left part-made and is not used.
/// A type; `allow_plus` lets `A + B` continue it.
Status parse_type_into(ParseStream& in, Type& out, bool allow_plus);
/// A type whose first token the caller has seen to be a plain name (see
/// `peek_plain_name`): a path type, without that token looked at again.
Status parse_named_type_into(ParseStream& in, Type& out, bool allow_plus);
/// Where a path stands: type (`Vec<T>`, `Fn(A)`), expression (`Vec::<T>`) or
/// mod-style (`crate::a`, no arguments).
enum class PathStyle { Type, Expr, Mod };
/// `::a::b<T>`: segments in the given style, separated by `::`, into `path`.
/// `name_next` says the caller has seen that a segment's name comes next, so
/// that it is not looked at again.
Status parse_path_with(ParseStream& in, Path& path, PathStyle style, bool name_next = false);
/// A path in type position (`a::B<T>`, `Fn(A) -> R`).
Status parse_path_into(ParseStream& in, Path& out);
/// `parse_path_into` when the caller has seen that the first token is a
/// segment's name (as `peek_plain_name` or `peek_segment_ident` say).
Status parse_named_path_into(ParseStream& in, Path& out);
/// A mod-style path (`a::b`, keywords as segments), as `parse_mod_path`.
Status parse_mod_path_into(ParseStream& in, Path& out);
/// `Bound + Bound ...`, appended to `out`, as `parse_bounds` reads them.
Status parse_bounds_into(ParseStream& in, Punctuated<TypeParamBound>& out);
Status parse_bound_into(ParseStream& in, TypeParamBound& out);
Status parse_bound_lifetimes_into(ParseStream& in, BoundLifetimes& out);
/// `for<...>` into `out`, which then holds it.
Status parse_opt_bound_lifetimes(ParseStream& in, Opt<BoundLifetimes>& out);
Status parse_return_type_into(ParseStream& in, ReturnType& out);
Status parse_lifetime_param_into(ParseStream& in, LifetimeParam& out);
/// `<...>` if the next token is `<`, into fresh `generics`, as
/// `parse_generics` reads it.
Status parse_generics_into(ParseStream& in, Generics& generics);
/// `where ...` if the next token is `where`, into `out` (reset when there is
/// none), as `parse_where_clause` reads it.
Status parse_where_clause_into(ParseStream& in, Opt<WhereClause>& out);
/// After an item of a `<...>` list, when neither `,` nor `>` comes next:
/// the error that either was expected. (A `,` is taken with `take_sep`, a
/// `>` ends the list and is left next.)
MessageListError comma_or_gt_error(const ParseStream& in);
/// `in.peek_keyword(word, n)`, kept out of line for the places that are not
/// passed for every token.
bool peek_word(const ParseStream& in, std::string_view word, std::size_t n = 0);
/// `in.peek_punct(c, n)`, `in.peek_punct2(':', ':', n)` and
/// `in.peek_group(d)`, kept out of line like `peek_word`.
bool peek_char(const ParseStream& in, char c, std::size_t n = 0);
bool peek_colon2(const ParseStream& in, std::size_t n = 0);
bool peek_delim(const ParseStream& in, Delimiter d);
/// `for<'a>` next.
bool peek_bound_lifetimes(const ParseStream& in);
/// `in.expect_punct(c)` into `out`, or its error.
Status expect_punct_into(ParseStream& in, char c, Punct& out);
/// `in.expect_punct(c)` appended to `seps`, or its error.
Status expect_sep(ParseStream& in, char c, List<Punct>& seps);
/// `in.expect_group(d)`, the group pointing at the token in the stream.
Status expect_group_at(ParseStream& in, Delimiter d, const Group*& out);
/// The next token, a punctuation, appended to `seps`.
void take_sep(ParseStream& in, List<Punct>& seps);
/// The next token, an identifier, into `out`.
void take_ident(ParseStream& in, Opt<Ident>& out);

}  // namespace syntax_internal
}  // namespace tarvex
