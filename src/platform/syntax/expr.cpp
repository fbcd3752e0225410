// Expressions: a precedence parser that finds where an expression ends and
// which kind it is, then the printer (the tokens as parsed).
#include "platform/syntax/expr.h"

#include <string_view>
#include <utility>

#include "diagnostics/diagnostics.h"
#include "platform/syntax/syntax.h"

namespace tarvex {

namespace {

// Binding strength of binary operators, loosest first.
enum class Prec : int {
  Any,
  Assign,
  Range,
  Or,
  And,
  Compare,
  BitOr,
  BitXor,
  BitAnd,
  Shift,
  Sum,
  Product,
  Cast,
};

// The next tighter level: the right operand of a left-associative operator.
Prec tighter(Prec p) { return static_cast<Prec>(static_cast<int>(p) + 1); }

// A binary operator found at the cursor: `+`, `<<=`, `..=`.
struct BinOp {
  std::size_t len = 0;
  Prec prec = Prec::Any;
  ExprKind kind = ExprKind::Binary;
};

// The punctuation `n` tokens ahead, or null.
const Punct* punct_at(const ParseStream& in, std::size_t n) {
  const TokenTree* t = in.peek(n);
  return t ? t->punct() : nullptr;
}

// The identifier `n` tokens ahead, or null.
const Ident* ident_at(const ParseStream& in, std::size_t n) {
  const TokenTree* t = in.peek(n);
  return t ? t->ident() : nullptr;
}

// True when the tokens at `n` spell the operator `text`, every character but
// the last joint to the next.
bool peek_op(const ParseStream& in, std::string_view text, std::size_t n = 0) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Punct* p = punct_at(in, n + i);
    if (!p || p->ch != text[i]) return false;
    if (i + 1 < text.size() && !p->joint()) return false;
  }
  return true;
}

// `..` or `..=` (never `...`) at the cursor: its length, or 0.
std::size_t peek_range_op(const ParseStream& in) {
  if (peek_op(in, "...")) return 0;
  if (peek_op(in, "..=")) return 3;
  if (peek_op(in, "..")) return 2;
  return 0;
}

// The binary operator at the cursor, longest spelling first; nothing before
// `=>`, `->` and any token that is no binary operator.
Opt<BinOp> peek_binop(const ParseStream& in) {
  const Punct* p = punct_at(in, 0);
  if (!p) return {};
  struct Entry {
    std::string_view text;
    Prec prec;
    ExprKind kind;
  };
  // Compound assignment is a binary operation whose operator ends in `=`.
  static const Entry kOps[] = {
      {"<<=", Prec::Assign, ExprKind::Binary}, {">>=", Prec::Assign, ExprKind::Binary},
      {"...", Prec::Any, ExprKind::Verbatim},  {"..=", Prec::Range, ExprKind::Range},
      {"=>", Prec::Any, ExprKind::Verbatim},   {"->", Prec::Any, ExprKind::Verbatim},
      {"||", Prec::Or, ExprKind::Binary},      {"&&", Prec::And, ExprKind::Binary},
      {"==", Prec::Compare, ExprKind::Binary}, {"!=", Prec::Compare, ExprKind::Binary},
      {"<=", Prec::Compare, ExprKind::Binary}, {">=", Prec::Compare, ExprKind::Binary},
      {"<<", Prec::Shift, ExprKind::Binary},   {">>", Prec::Shift, ExprKind::Binary},
      {"+=", Prec::Assign, ExprKind::Binary},  {"-=", Prec::Assign, ExprKind::Binary},
      {"*=", Prec::Assign, ExprKind::Binary},  {"/=", Prec::Assign, ExprKind::Binary},
      {"%=", Prec::Assign, ExprKind::Binary},  {"^=", Prec::Assign, ExprKind::Binary},
      {"&=", Prec::Assign, ExprKind::Binary},  {"|=", Prec::Assign, ExprKind::Binary},
      {"..", Prec::Range, ExprKind::Range},    {"=", Prec::Assign, ExprKind::Assign},
      {"<", Prec::Compare, ExprKind::Binary},  {">", Prec::Compare, ExprKind::Binary},
      {"|", Prec::BitOr, ExprKind::Binary},    {"^", Prec::BitXor, ExprKind::Binary},
      {"&", Prec::BitAnd, ExprKind::Binary},   {"+", Prec::Sum, ExprKind::Binary},
      {"-", Prec::Sum, ExprKind::Binary},      {"*", Prec::Product, ExprKind::Binary},
      {"/", Prec::Product, ExprKind::Binary},  {"%", Prec::Product, ExprKind::Binary},
  };
  for (const Entry& e : kOps) {
    if (e.text[0] != p->ch || !peek_op(in, e.text)) continue;
    if (e.prec == Prec::Any) return {};
    return BinOp{e.text.size(), e.prec, e.kind};
  }
  return {};
}

// Keywords that can begin an expression.
bool is_expr_keyword(std::string_view w) {
  static const std::string_view kWords[] = {
      "async",  "break", "const", "continue", "crate",  "false",  "for",   "gen",
      "if",     "let",   "loop",  "match",    "move",   "return", "self",  "Self",
      "static", "super", "true",  "try",      "unsafe", "while",  "yield", "_"};
  for (std::string_view k : kWords) {
    if (k == w) return true;
  }
  return false;
}

// What the parser learns about one expression: its outermost kind and, for a
// path, literal or invisible group, what `Expr` records of it.
struct Parsed {
  ExprKind kind = ExprKind::Verbatim;
  Opt<Path> path;
  Opt<Literal> lit;
  Opt<Ident> bool_lit;
  Opt<Box<Expr>> inner;

  // The expression became a larger one of kind `k`.
  void set(ExprKind k) {
    kind = k;
    path.reset();
    lit.reset();
    bool_lit.reset();
    inner.reset();
  }
};

// An expression of kind `k` with nothing recorded.
Parsed of_kind(ExprKind k) {
  Parsed p;
  p.kind = k;
  return p;
}

// The tokens from `start` to the cursor.
TokenStream slice(const ParseStream& in, std::size_t start) {
  auto begin = in.tokens().begin();
  return TokenStream(begin + static_cast<std::ptrdiff_t>(start),
                     begin + static_cast<std::ptrdiff_t>(in.pos()));
}

// The parser over one token list. Binary operators are read by precedence
// climbing (its recursion is bounded by the number of levels); prefix and
// postfix chains are loops; every nested operand counts one depth level.
class ExprParser {
 public:
  explicit ExprParser(ParseStream& in) : in_(in) {}

  // A whole expression: assignment is the loosest level.
  Result<Parsed> expr(bool allow_struct) { return binary(Prec::Any, allow_struct); }

 private:
  ParseStream& in_;

  // True when the next token can begin an operand (of `return`, `break`,
  // `yield` or a range); a `{` only where struct literals are allowed.
  bool can_begin_expr(bool allow_struct) const {
    const TokenTree* t = in_.peek();
    if (!t) return false;
    if (t->literal()) return true;
    if (const Group* g = t->group()) return g->delimiter != Delimiter::Brace || allow_struct;
    if (const Ident* id = t->ident()) {
      if (id->raw) return true;
      if (is_keyword(id->text)) return is_expr_keyword(id->text);
      return true;
    }
    const Punct* p = t->punct();
    switch (p->ch) {
      case '-':
      case '!':
      case '*':
      case '&':
      case '|':
      case '<':
      case '#':
        return true;
      case ':':
        return peek_op(in_, "::");
      case '.':
        return peek_range_op(in_) != 0;
      case '\'':
        return in_.peek_lifetime();
      default:
        return false;
    }
  }

  // `a + b * c`, `x = y`, `a..b`, `v as u8`: operators binding at least as
  // tightly as `min`.
  Result<Parsed> binary(Prec min, bool allow_struct) {
    ASSIGN_OR_RETURN(Parsed lhs, unary(allow_struct));
    bool seen_assign = false;
    bool seen_range = false;
    for (;;) {
      if (in_.peek_keyword("as")) {
        if (Prec::Cast < min) break;
        in_.advance();
        ASSIGN_OR_RETURN(Type ty, parse_type_no_plus(in_));
        (void)ty;
        lhs.set(ExprKind::Cast);
        continue;
      }
      Opt<BinOp> op = peek_binop(in_);
      if (!op || op->prec < min) break;
      if (op->prec == Prec::Assign) {
        // Right-associative: `a = b += c` is `a = (b += c)`, so the first
        // operator is the outermost one.
        in_.advance(op->len);
        ASSIGN_OR_RETURN(Parsed rhs, binary(Prec::Range, allow_struct));
        (void)rhs;
        if (!seen_assign) lhs.set(op->kind);
        seen_assign = true;
        continue;
      }
      if (op->prec == Prec::Range) {
        // `a..b..c` has no meaning; the second `..` is left to the caller.
        if (seen_range) break;
        bool inclusive = op->len == 3;
        in_.advance(op->len);
        RETURN_IF_ERROR(range_end(inclusive, allow_struct));
        lhs.set(ExprKind::Range);
        seen_range = true;
        continue;
      }
      in_.advance(op->len);
      ASSIGN_OR_RETURN(Parsed rhs, binary(tighter(op->prec), allow_struct));
      (void)rhs;
      lhs.set(ExprKind::Binary);
      if (op->prec == Prec::Compare) {
        Opt<BinOp> next = peek_binop(in_);
        if (next && next->prec == Prec::Compare) {
          return in_.error(text::kChainedComparison);
        }
      }
    }
    return lhs;
  }

  // The end of a range after its `..` or `..=`: an operand if one follows
  // (`..=` needs one).
  Status range_end(bool inclusive, bool allow_struct) {
    if (can_begin_expr(allow_struct)) {
      ASSIGN_OR_RETURN(Parsed end, binary(Prec::Or, allow_struct));
      (void)end;
      return ok_status();
    }
    if (inclusive) return in_.error_expected(text::kWantExpressionAfterRange);
    return ok_status();
  }

  // Prefix operators, then a primary expression with its postfix chain.
  Result<Parsed> unary(bool allow_struct) {
    DepthGuard guard(in_);
    if (!guard.ok()) return too_deep(in_);
    if (std::size_t len = peek_range_op(in_)) {
      // `..`, `..b`, `..=b`.
      in_.advance(len);
      RETURN_IF_ERROR(range_end(len == 3, allow_struct));
      return of_kind(ExprKind::Range);
    }
    Opt<ExprKind> prefix;
    for (;;) {
      const Punct* p = punct_at(in_, 0);
      if (!p) break;
      ExprKind kind;
      if (p->ch == '-' || p->ch == '!' || p->ch == '*') {
        in_.advance();
        kind = ExprKind::Unary;
      } else if (p->ch == '&') {
        // `&&x` is two references; `&raw const x` and `&raw mut x` take a
        // raw address; `&mut x`.
        in_.advance();
        kind = ExprKind::Reference;
        const Ident* next = ident_at(in_, 0);
        const Ident* after = ident_at(in_, 1);
        if (next && next->is("raw") && after && (after->is("const") || after->is("mut"))) {
          in_.advance(2);
          kind = ExprKind::RawAddr;
        } else if (next && next->is("mut")) {
          in_.advance();
        }
      } else {
        break;
      }
      if (!prefix) prefix = kind;
    }
    ASSIGN_OR_RETURN(Parsed e, primary(allow_struct));
    RETURN_IF_ERROR(postfix(e));
    if (prefix) e.set(*prefix);
    return e;
  }

  // `?`, `.await`, `.field`, `.0`, `.method::<T>(..)`, `(..)` and `[..]`
  // after an operand.
  Status postfix(Parsed& e) {
    for (;;) {
      const TokenTree* t = in_.peek();
      if (!t) break;
      if (const Group* g = t->group()) {
        if (g->delimiter == Delimiter::Parenthesis) {
          in_.advance();
          e.set(ExprKind::Call);
          continue;
        }
        if (g->delimiter == Delimiter::Bracket) {
          in_.advance();
          e.set(ExprKind::Index);
          continue;
        }
        break;
      }
      const Punct* p = t->punct();
      if (!p) break;
      if (p->ch == '?') {
        in_.advance();
        e.set(ExprKind::Try);
        continue;
      }
      if (p->ch != '.' || peek_range_op(in_) || peek_op(in_, "...")) break;
      const TokenTree* member = in_.peek(1);
      if (member && member->ident()) {
        const Ident& name = *member->ident();
        in_.advance(2);
        if (name.is("await")) {
          e.set(ExprKind::Await);
          continue;
        }
        bool turbofish = false;
        if (in_.peek_punct2(':', ':') && in_.peek_punct('<', 2)) {
          ASSIGN_OR_RETURN(AngleBracketedArgs args, parse_angle_args(in_));
          (void)args;
          turbofish = true;
        }
        if (in_.peek_group(Delimiter::Parenthesis)) {
          in_.advance();
          e.set(ExprKind::MethodCall);
        } else if (turbofish) {
          return in_.error_expected(text::kWantParenthesis);
        } else {
          e.set(ExprKind::Field);
        }
        continue;
      }
      if (member && member->literal() &&
          (member->literal()->kind() == LitKind::Int ||
           member->literal()->kind() == LitKind::Float)) {
        // `.0`, and `.0.1`, which arrives as one float literal.
        in_.advance(2);
        e.set(ExprKind::Field);
        continue;
      }
      in_.advance();
      return in_.error_expected(text::kWantMember);
    }
    return ok_status();
  }

  // An operand without prefix operators or postfix chain.
  Result<Parsed> primary(bool allow_struct) {
    // `#[attr] expr`: outer attributes are kept with the expression.
    while (in_.peek_punct('#')) {
      if (in_.peek_punct('!', 1)) return in_.error(text::kInnerAttribute);
      if (!in_.peek_group(Delimiter::Bracket, 1)) return in_.error_expected(text::kWantBracket);
      in_.advance(2);
    }
    const TokenTree* t = in_.peek();
    if (!t) return in_.error_expected(text::kWantExpression);
    if (const Literal* lit = t->literal()) {
      Parsed p = of_kind(ExprKind::Lit);
      p.lit = *lit;
      in_.advance();
      return p;
    }
    if (const Group* g = t->group()) return group(*g);
    if (const Ident* id = t->ident()) return ident_expr(*id, allow_struct);
    if (in_.peek_lifetime()) return labeled();
    const Punct& p = *t->punct();
    if (p.ch == '|') return closure(allow_struct);
    if (p.ch == '<') return qualified_path(allow_struct);
    if (peek_op(in_, "::")) return path_expr(allow_struct);
    return in_.error_expected(text::kWantExpression);
  }

  // `(x)`, `(a, b)`, `[a, b]`, `[x; n]`, `{ .. }`, or an invisible group.
  Result<Parsed> group(const Group& g) {
    in_.advance();
    ParseStream inner = in_.open(g);
    switch (g.delimiter) {
      case Delimiter::Brace:
        return of_kind(ExprKind::Block);
      case Delimiter::Parenthesis: {
        if (inner.at_end()) return of_kind(ExprKind::Tuple);
        ExprParser sub(inner);
        ASSIGN_OR_RETURN(Parsed first, sub.expr(true));
        (void)first;
        if (inner.at_end()) return of_kind(ExprKind::Paren);
        RETURN_IF_ERROR(sub.rest_of_list());
        return of_kind(ExprKind::Tuple);
      }
      case Delimiter::Bracket: {
        if (inner.at_end()) return of_kind(ExprKind::Array);
        ExprParser sub(inner);
        ASSIGN_OR_RETURN(Parsed first, sub.expr(true));
        (void)first;
        if (inner.consume_punct(';')) {
          ASSIGN_OR_RETURN(Parsed len, sub.expr(true));
          (void)len;
          RETURN_IF_ERROR(inner.expect_end());
          return of_kind(ExprKind::Repeat);
        }
        if (inner.at_end()) return of_kind(ExprKind::Array);
        RETURN_IF_ERROR(sub.rest_of_list());
        return of_kind(ExprKind::Array);
      }
      case Delimiter::None: {
        // What a declarative macro passes for `$e:expr`; when the content is
        // no single expression it stays verbatim.
        ExprParser sub(inner);
        Result<Parsed> r = sub.expr(true);
        if (!r.ok() || !inner.at_end()) return of_kind(ExprKind::Verbatim);
        Expr e;
        e.kind = r->kind;
        e.tokens = g.stream();
        e.path = std::move(r->path);
        e.lit = std::move(r->lit);
        e.bool_lit = std::move(r->bool_lit);
        e.inner = std::move(r->inner);
        Parsed p = of_kind(ExprKind::Group);
        p.inner = Box<Expr>(std::move(e));
        return p;
      }
    }
    return of_kind(ExprKind::Verbatim);
  }

  // After the first element of a tuple or array: `, b, c,` to the end.
  Status rest_of_list() {
    for (;;) {
      if (!in_.consume_punct(',')) return in_.error_expected_token(",");
      if (in_.at_end()) return ok_status();
      ASSIGN_OR_RETURN(Parsed item, expr(true));
      (void)item;
      if (in_.at_end()) return ok_status();
    }
  }

  // An operand that starts with an identifier: a keyword form, a boolean,
  // `_`, or a path (with a macro call or struct literal after it).
  Result<Parsed> ident_expr(const Ident& id, bool allow_struct) {
    if (id.raw) return path_expr(allow_struct);
    const Text& w = id.text;
    if (w == "true" || w == "false") {
      Parsed p = of_kind(ExprKind::Lit);
      p.bool_lit = id;
      in_.advance();
      return p;
    }
    if (w == "_") {
      in_.advance();
      return of_kind(ExprKind::Infer);
    }
    if (w == "if") return if_expr();
    if (w == "match") {
      in_.advance();
      RETURN_IF_ERROR(head());
      RETURN_IF_ERROR(block());
      return of_kind(ExprKind::Match);
    }
    if (w == "loop" || w == "while" || w == "for") {
      if (w == "for" && in_.peek_punct('<', 1)) return closure(allow_struct);
      return loop_expr();
    }
    if (w == "unsafe") {
      in_.advance();
      RETURN_IF_ERROR(block());
      return of_kind(ExprKind::Unsafe);
    }
    if (w == "const") {
      in_.advance();
      RETURN_IF_ERROR(block());
      return of_kind(ExprKind::Const);
    }
    if (w == "async") {
      std::size_t n = in_.peek_keyword("move", 1) ? 2 : 1;
      if (in_.peek_group(Delimiter::Brace, n)) {
        in_.advance(n + 1);
        return of_kind(ExprKind::Async);
      }
      if (in_.peek_punct('|', n) || in_.peek_keyword("move", 1)) return closure(allow_struct);
      return edition_ident(id, allow_struct);
    }
    if (w == "move" || w == "static") return closure(allow_struct);
    if (w == "try" && in_.peek_group(Delimiter::Brace, 1)) {
      in_.advance(2);
      return of_kind(ExprKind::TryBlock);
    }
    if (w == "try" || w == "await" || w == "dyn" || w == "gen")
      return edition_ident(id, allow_struct);
    if (w == "return" || w == "yield") {
      in_.advance();
      if (can_begin_expr(allow_struct)) {
        ASSIGN_OR_RETURN(Parsed value, expr(allow_struct));
        (void)value;
      }
      return of_kind(w == "return" ? ExprKind::Return : ExprKind::Yield);
    }
    if (w == "break" || w == "continue") {
      in_.advance();
      in_.advance(in_.lifetime_width());
      if (w == "break" && can_begin_expr(allow_struct)) {
        ASSIGN_OR_RETURN(Parsed value, expr(allow_struct));
        (void)value;
      }
      return of_kind(w == "break" ? ExprKind::Break : ExprKind::Continue);
    }
    if (w == "let") return let_expr(allow_struct);
    if (w == "self" || w == "Self" || w == "super" || w == "crate" || !is_keyword(w)) {
      return path_expr(allow_struct);
    }
    return in_.error_expected(text::kWantExpression);
  }

  // The condition or scrutinee of `if`, `while`, `match` and the iterator
  // of `for`: an expression in which `x {` opens the block, not a struct
  // literal.
  Status head() {
    ASSIGN_OR_RETURN(Parsed e, expr(false));
    (void)e;
    return ok_status();
  }

  // The `{ .. }` of a block-like expression; its statements stay tokens.
  Status block() {
    ASSIGN_OR_RETURN(Group g, in_.expect_group(Delimiter::Brace));
    (void)g;
    return ok_status();
  }

  // `if c { } else if d { } else { }`; the chain is read in a loop.
  Result<Parsed> if_expr() {
    for (;;) {
      in_.advance();
      RETURN_IF_ERROR(head());
      RETURN_IF_ERROR(block());
      if (!in_.peek_keyword("else")) break;
      in_.advance();
      if (!in_.peek_keyword("if")) {
        RETURN_IF_ERROR(block());
        break;
      }
    }
    return of_kind(ExprKind::If);
  }

  // `loop { }`, `while c { }`, `for pat in e { }`.
  Result<Parsed> loop_expr() {
    Ident kw = *in_.next().ident();
    if (kw.is("loop")) {
      RETURN_IF_ERROR(block());
      return of_kind(ExprKind::Loop);
    }
    if (kw.is("while")) {
      RETURN_IF_ERROR(head());
      RETURN_IF_ERROR(block());
      return of_kind(ExprKind::While);
    }
    // The pattern is read as tokens up to `in`.
    std::size_t pattern = 0;
    while (!in_.peek_keyword("in")) {
      if (in_.at_end()) return in_.error_expected_token("in");
      in_.advance();
      ++pattern;
    }
    if (pattern == 0) return in_.error_expected(text::kWantPattern);
    in_.advance();
    RETURN_IF_ERROR(head());
    RETURN_IF_ERROR(block());
    return of_kind(ExprKind::ForLoop);
  }

  // `'a: loop { }`, `'a: while ..`, `'a: for ..`, `'a: { }`.
  Result<Parsed> labeled() {
    if (!in_.peek_punct(':', 2)) return in_.error_expected(text::kWantExpression);
    in_.advance(3);
    if (in_.peek_keyword("loop") || in_.peek_keyword("while") || in_.peek_keyword("for")) {
      return loop_expr();
    }
    if (in_.peek_group(Delimiter::Brace)) {
      in_.advance();
      return of_kind(ExprKind::Block);
    }
    return in_.error_expected(text::kWantLabeledBody);
  }

  // `let pat = e` in a condition. The pattern is read as tokens up to the
  // `=` that is not part of `==`, `=>` or `..=`; the value binds tighter than
  // `&&`, so `let a = b && c` chains.
  Result<Parsed> let_expr(bool allow_struct) {
    in_.advance();
    std::size_t pattern = 0;
    for (;;) {
      if (in_.at_end()) return in_.error_expected_token("=");
      const Punct* p = punct_at(in_, 0);
      if (p && p->ch == '=' && !peek_op(in_, "==") && !peek_op(in_, "=>")) {
        const TokenTree* prev = &in_.tokens()[in_.pos() - 1];
        bool after_dots = prev->punct() && prev->punct()->ch == '.' && prev->punct()->joint();
        if (!after_dots) break;
      }
      if (p && (p->ch == ';' || p->ch == ',')) return in_.error_expected_token("=");
      in_.advance();
      ++pattern;
    }
    if (pattern == 0) return in_.error_expected(text::kWantPattern);
    in_.advance();
    ASSIGN_OR_RETURN(Parsed value, binary(Prec::Compare, allow_struct));
    (void)value;
    return of_kind(ExprKind::Let);
  }

  // `|a, b: u8| a + b`, `|| x`, `move || x`, `async move |x| x`,
  // `for<'a> |x: &'a u8| -> u8 { *x }`, `static || {}`.
  Result<Parsed> closure(bool allow_struct) {
    if (in_.peek_keyword("for")) {
      ASSIGN_OR_RETURN(BoundLifetimes lifetimes, parse_bound_lifetimes(in_));
      (void)lifetimes;
    }
    for (const char* modifier : {"static", "async", "move"}) {
      if (in_.peek_keyword(modifier)) in_.advance();
    }
    if (peek_op(in_, "||")) {
      in_.advance(2);
    } else {
      if (!in_.consume_punct('|')) return in_.error_expected_token("|");
      // The parameters are read as tokens up to the closing `|`.
      while (!in_.peek_punct('|')) {
        if (in_.at_end()) return in_.error_expected_token("|");
        in_.advance();
      }
      in_.advance();
    }
    if (peek_op(in_, "->")) {
      in_.advance(2);
      ASSIGN_OR_RETURN(Type ty, parse_type_no_plus(in_));
      (void)ty;
      RETURN_IF_ERROR(block());
      return of_kind(ExprKind::Closure);
    }
    ASSIGN_OR_RETURN(Parsed body, expr(allow_struct));
    (void)body;
    return of_kind(ExprKind::Closure);
  }

  // After a path: `m!(..)` is a macro call, `S { .. }` a struct literal
  // where one is allowed.
  Result<Parsed> after_path(Parsed p, bool allow_struct) {
    if (in_.peek_punct('!')) {
      const TokenTree* t = in_.peek(1);
      if (t && t->group() && t->group()->delimiter != Delimiter::None) {
        in_.advance(2);
        return of_kind(ExprKind::Macro);
      }
    }
    if (allow_struct && in_.peek_group(Delimiter::Brace)) {
      in_.advance();
      return of_kind(ExprKind::Struct);
    }
    return p;
  }

  // A word that later editions made a keyword, standing as a name: `try!(e)`,
  // `gen`, `gen::<T>::f` in a crate of an earlier edition. A path that starts
  // with that segment.
  Result<Parsed> edition_ident(const Ident& id, bool allow_struct) {
    in_.advance();
    Path path;
    PathSegment seg;
    seg.ident = id;
    if (in_.peek_punct2(':', ':') && in_.peek_punct('<', 2)) {
      ASSIGN_OR_RETURN(AngleBracketedArgs args, parse_angle_args(in_));
      seg.args = std::move(args);
    }
    path.segments.items.push_back(std::move(seg));
    if (in_.peek_punct2(':', ':')) {
      path.segments.seps.push_back(*in_.consume_punct2(':', ':'));
      ASSIGN_OR_RETURN(Path rest, parse_expr_path(in_));
      for (PathSegment& s : rest.segments.items) path.segments.items.push_back(std::move(s));
      for (Punct2& s : rest.segments.seps) path.segments.seps.push_back(s);
    }
    Parsed p = of_kind(ExprKind::Path);
    p.path = std::move(path);
    return after_path(std::move(p), allow_struct);
  }

  // `a::b`, `Vec::<u8>::new`, `::std::f`, `m!(..)`, `S { .. }`.
  Result<Parsed> path_expr(bool allow_struct) {
    ASSIGN_OR_RETURN(Path path, parse_expr_path(in_));
    Parsed p = of_kind(ExprKind::Path);
    p.path = std::move(path);
    return after_path(std::move(p), allow_struct);
  }

  // `<T>::f`, `<T as Tr>::f::<U>`, `<T as Tr>::C { .. }`.
  Result<Parsed> qualified_path(bool allow_struct) {
    in_.advance();
    ASSIGN_OR_RETURN(Type self_ty, parse_type(in_));
    (void)self_ty;
    if (in_.consume_keyword("as")) {
      ASSIGN_OR_RETURN(Path trait_path, parse_path(in_));
      (void)trait_path;
    }
    RETURN_IF_ERROR(in_.expect_punct('>'));
    if (!in_.peek_punct2(':', ':')) return in_.error_expected_token("::");
    in_.advance(2);
    ASSIGN_OR_RETURN(Path rest, parse_expr_path(in_));
    (void)rest;
    if (allow_struct && in_.peek_group(Delimiter::Brace)) {
      in_.advance();
      return of_kind(ExprKind::Struct);
    }
    return of_kind(ExprKind::Path);
  }
};

}  // namespace

const char* expr_kind_name(ExprKind kind) {
  switch (kind) {
    case ExprKind::Array:
      return "array";
    case ExprKind::Assign:
      return "assign";
    case ExprKind::Async:
      return "async";
    case ExprKind::Await:
      return "await";
    case ExprKind::Binary:
      return "binary";
    case ExprKind::Block:
      return "block";
    case ExprKind::Break:
      return "break";
    case ExprKind::Call:
      return "call";
    case ExprKind::Cast:
      return "cast";
    case ExprKind::Closure:
      return "closure";
    case ExprKind::Const:
      return "const";
    case ExprKind::Continue:
      return "continue";
    case ExprKind::Field:
      return "field";
    case ExprKind::ForLoop:
      return "for_loop";
    case ExprKind::Group:
      return "group";
    case ExprKind::If:
      return "if";
    case ExprKind::Index:
      return "index";
    case ExprKind::Infer:
      return "infer";
    case ExprKind::Let:
      return "let";
    case ExprKind::Lit:
      return "lit";
    case ExprKind::Loop:
      return "loop";
    case ExprKind::Macro:
      return "macro";
    case ExprKind::Match:
      return "match";
    case ExprKind::MethodCall:
      return "method_call";
    case ExprKind::Paren:
      return "paren";
    case ExprKind::Path:
      return "path";
    case ExprKind::Range:
      return "range";
    case ExprKind::RawAddr:
      return "unknown";
    case ExprKind::Reference:
      return "reference";
    case ExprKind::Repeat:
      return "repeat";
    case ExprKind::Return:
      return "return";
    case ExprKind::Struct:
      return "struct";
    case ExprKind::Try:
      return "try";
    case ExprKind::TryBlock:
      return "try_block";
    case ExprKind::Tuple:
      return "tuple";
    case ExprKind::Unary:
      return "unary";
    case ExprKind::Unsafe:
      return "unsafe";
    case ExprKind::Verbatim:
      return "verbatim";
    case ExprKind::While:
      return "while";
    case ExprKind::Yield:
      return "yield";
  }
  return "verbatim";
}

Span Expr::span() const { return tokens.empty() ? kCallSite : tokens.front().span(); }

Result<Expr> parse_expr(ParseStream& in) {
  // A literal alone, or before a `,` (`doc = "..."`, `n = 3,`): nothing can
  // continue it, so it is the whole expression, as the parser below finds
  // one level deeper.
  const TokenTree* first = in.peek();
  if (first && first->literal() && in.context().depth < kMaxNestingDepth &&
      (!in.peek(1) || in.peek_punct(',', 1))) {
    Expr e;
    e.kind = ExprKind::Lit;
    e.tokens.push_back(*first);
    e.lit = *first->literal();
    in.advance();
    return e;
  }
  std::size_t start = in.pos();
  ExprParser parser(in);
  ASSIGN_OR_RETURN(Parsed p, parser.expr(true));
  Expr e;
  e.kind = p.kind;
  e.tokens = slice(in, start);
  e.path = std::move(p.path);
  e.lit = std::move(p.lit);
  e.bool_lit = std::move(p.bool_lit);
  e.inner = std::move(p.inner);
  return e;
}

void to_tokens(const Expr& node, TokenStream& out) {
  out.insert(out.end(), node.tokens.begin(), node.tokens.end());
}

}  // namespace tarvex
