// Expressions: parsed by precedence far enough to know where one ends and
// which kind it is; its tokens are kept as written.
#pragma once

#include "platform/syntax/path.h"

namespace tarvex {

enum class ExprKind : std::uint8_t {
  Array,
  Assign,
  Async,
  Await,
  Binary,
  Block,
  Break,
  Call,
  Cast,
  Closure,
  Const,
  Continue,
  Field,
  ForLoop,
  /// An expression in an invisible group (`inner` holds it).
  Group,
  If,
  Index,
  Infer,
  Let,
  /// A literal, `true` and `false` included.
  Lit,
  Loop,
  Macro,
  Match,
  MethodCall,
  Paren,
  Path,
  Range,
  /// `&raw const x`, `&raw mut x`.
  RawAddr,
  Reference,
  Repeat,
  Return,
  Struct,
  Try,
  TryBlock,
  Tuple,
  Unary,
  Unsafe,
  Verbatim,
  While,
  Yield,
};

/// The kind's name as unexpected-type diagnostics quote it (`method_call`,
/// `for_loop`, `unknown` for a raw address-of, ...).
const char* expr_kind_name(ExprKind kind);

/// An expression: its kind and exactly the tokens it was parsed from.
struct Expr {
  Expr() = default;

  ExprKind kind = ExprKind::Verbatim;
  TokenStream tokens;
  /// For a path expression: the path, with its own spans (in the arena: a
  /// path is seldom what an expression is, and an expression is copied with
  /// every meta item that holds one).
  OptionalBox<Path> path;
  /// For a literal other than a boolean: the literal.
  Opt<Literal> lit;
  /// For `true` or `false`: the identifier.
  Opt<Ident> bool_lit;
  /// For an invisible group: the expression inside.
  Opt<Box<Expr>> inner;

  /// The span of the first token, or the call site for an empty expression.
  Span span() const;
};

/// One expression, struct literals allowed (`S { a: 1 }`); ends before a `,`,
/// `;` or `=>` at top level, or at the end of the stream.
Result<Expr> parse_expr(ParseStream& in);
/// `parse_expr` into `out`, a default expression, for a node that holds one.
Status parse_expr_into(ParseStream& in, Expr& out);

void to_tokens(const Expr& node, TokenStream& out);

}  // namespace tarvex
