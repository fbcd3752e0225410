// Expressions: a precedence parser that finds where an expression ends and
// which kind it is, then the printer (the tokens as parsed).
#include "platform/syntax/expr.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "diagnostics/diagnostics.h"
#include "platform/syntax/internal.h"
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

// A binary operator found at the cursor: `+`, `<<=`, `..=`; `len` is 0 when
// there is none.
struct BinOp {
  std::uint8_t len = 0;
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

// The binary operator at the cursor, longest spelling first; none before
// `=>`, `->` and any token that is no binary operator.
BinOp peek_binop(const ParseStream& in) {
  const Punct* p = punct_at(in, 0);
  if (!p) return {};
  struct Entry {
    std::string_view text;
    Prec prec;
    ExprKind kind;
  };
  // Compound assignment is a binary operation whose operator ends in `=`.
  static constexpr Entry kOps[] = {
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
    return BinOp{static_cast<std::uint8_t>(e.text.size()), e.prec, e.kind};
  }
  return {};
}

// What a word at the start of an operand begins.
enum class Form : std::uint8_t {
  Bool,
  Infer,
  If,
  Match,
  // `loop`, `while`, `for`.
  Loop,
  // `unsafe { }`, `const { }`.
  Block,
  Async,
  Closure,
  Try,
  // A word that later editions made a keyword, standing as a name.
  Name,
  // `return` and `yield`, with an operand if one follows.
  Value,
  // `break` and `continue`, with a label if one follows.
  Jump,
  Let,
  // `self`, `Self`, `super`, `crate`: the first segment of a path.
  Path,
};

struct WordForm {
  std::string_view word;
  Form form;
  // The kind the form makes, where the word decides it.
  ExprKind kind;
  // Whether the word can begin the operand of `return`, `break` or a range.
  bool begins;
};

constexpr WordForm kWordForms[] = {
    {"true", Form::Bool, ExprKind::Lit, true},
    {"false", Form::Bool, ExprKind::Lit, true},
    {"_", Form::Infer, ExprKind::Infer, true},
    {"if", Form::If, ExprKind::If, true},
    {"match", Form::Match, ExprKind::Match, true},
    {"loop", Form::Loop, ExprKind::Loop, true},
    {"while", Form::Loop, ExprKind::While, true},
    {"for", Form::Loop, ExprKind::ForLoop, true},
    {"unsafe", Form::Block, ExprKind::Unsafe, true},
    {"const", Form::Block, ExprKind::Const, true},
    {"async", Form::Async, ExprKind::Async, true},
    {"move", Form::Closure, ExprKind::Closure, true},
    {"static", Form::Closure, ExprKind::Closure, true},
    {"try", Form::Try, ExprKind::TryBlock, true},
    {"await", Form::Name, ExprKind::Path, false},
    {"dyn", Form::Name, ExprKind::Path, false},
    {"gen", Form::Name, ExprKind::Path, true},
    {"return", Form::Value, ExprKind::Return, true},
    {"yield", Form::Value, ExprKind::Yield, true},
    {"break", Form::Jump, ExprKind::Break, true},
    {"continue", Form::Jump, ExprKind::Continue, true},
    {"let", Form::Let, ExprKind::Let, true},
    {"self", Form::Path, ExprKind::Path, true},
    {"Self", Form::Path, ExprKind::Path, true},
    {"super", Form::Path, ExprKind::Path, true},
    {"crate", Form::Path, ExprKind::Path, true},
};

// The form `word` begins, or null for any other word.
const WordForm* word_form(std::string_view word) {
  for (const WordForm& f : kWordForms) {
    if (f.word == word) return &f;
  }
  return nullptr;
}

// `e` became a larger expression of kind `k`: what it recorded of the
// smaller one goes.
TARVEX_NOINLINE void become(Expr& e, ExprKind k) {
  e.kind = k;
  e.path.reset();
  e.lit.reset();
  e.bool_lit.reset();
  e.inner.reset();
}

// Parses with `parse` and keeps nothing: an operand's parts are checked,
// only the kind of the whole is recorded.
template <class T>
TARVEX_NOINLINE Status skip(ParseStream& in, Result<T> (*parse)(ParseStream&)) {
  Result<T> r = parse(in);
  if (!r.ok()) return std::move(r).error();
  return ok_status();
}

// The tokens from `start` to the cursor.
TokenStream slice(const ParseStream& in, std::size_t start) {
  auto begin = in.tokens().begin();
  return TokenStream(begin + static_cast<std::ptrdiff_t>(start),
                     begin + static_cast<std::ptrdiff_t>(in.pos()));
}

// The parser over one token list, describing what it parses in one `Expr`
// the caller owns: each operand overwrites it, and each larger expression
// built around operands sets its own kind after them. Binary operators are
// read by precedence climbing (its recursion is bounded by the number of
// levels); prefix and postfix chains are loops; every nested operand counts
// one depth level. A group's tokens are read by the same parser, its stream
// swapped for the group's while it does.
class ExprParser {
 public:
  ExprParser(ParseStream& in, Expr& out) : in_(&in), e_(out) {}

  // A whole expression: assignment is the loosest level.
  Status expr(bool allow_struct) { return binary(Prec::Any, allow_struct); }

 private:
  ParseStream* in_;
  Expr& e_;

  // The expression parsed is of kind `k`.
  Status done(ExprKind k) {
    become(e_, k);
    return ok_status();
  }

  // True when the next token can begin an operand (of `return`, `break`,
  // `yield` or a range); a `{` only where struct literals are allowed.
  bool can_begin_expr(bool allow_struct) const {
    const TokenTree* t = in_->peek();
    if (!t) return false;
    if (t->literal()) return true;
    if (const Group* g = t->group()) return g->delimiter != Delimiter::Brace || allow_struct;
    if (const Ident* id = t->ident()) {
      if (id->raw || !is_keyword(id->text)) return true;
      const WordForm* f = word_form(id->text);
      return f && f->begins;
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
        return peek_op(*in_, "::");
      case '.':
        return peek_range_op(*in_) != 0;
      case '\'':
        return in_->peek_lifetime();
      default:
        return false;
    }
  }

  // `a + b * c`, `x = y`, `a..b`, `v as u8`: operators binding at least as
  // tightly as `min`.
  Status binary(Prec min, bool allow_struct) {
    RETURN_IF_ERROR(unary(allow_struct));
    bool seen_assign = false;
    bool seen_range = false;
    for (;;) {
      if (in_->peek_keyword("as")) {
        if (Prec::Cast < min) break;
        in_->advance();
        RETURN_IF_ERROR(skip(*in_, parse_type_no_plus));
        become(e_, ExprKind::Cast);
        continue;
      }
      BinOp op = peek_binop(*in_);
      if (op.len == 0 || op.prec < min) break;
      // `a..b..c` has no meaning; the second `..` is left to the caller.
      if (op.prec == Prec::Range && seen_range) break;
      in_->advance(op.len);
      if (op.prec == Prec::Assign) {
        // Right-associative: `a = b += c` is `a = (b += c)`, so the first
        // operator is the outermost one.
        ExprKind kind = seen_assign ? e_.kind : op.kind;
        RETURN_IF_ERROR(binary(Prec::Range, allow_struct));
        become(e_, kind);
        seen_assign = true;
        continue;
      }
      if (op.prec == Prec::Range) {
        RETURN_IF_ERROR(range_end(op.len == 3, allow_struct));
        become(e_, ExprKind::Range);
        seen_range = true;
        continue;
      }
      RETURN_IF_ERROR(binary(tighter(op.prec), allow_struct));
      become(e_, ExprKind::Binary);
      if (op.prec == Prec::Compare && peek_binop(*in_).prec == Prec::Compare) {
        return in_->error(text::kChainedComparison);
      }
    }
    return ok_status();
  }

  // The end of a range after its `..` or `..=`: an operand if one follows
  // (`..=` needs one).
  Status range_end(bool inclusive, bool allow_struct) {
    if (can_begin_expr(allow_struct)) return binary(Prec::Or, allow_struct);
    if (inclusive) return in_->error_expected(text::kWantExpressionAfterRange);
    return ok_status();
  }

  // Prefix operators, then a primary expression with its postfix chain.
  Status unary(bool allow_struct) {
    DepthGuard guard(*in_);
    if (!guard.ok()) return too_deep(*in_);
    if (std::size_t len = peek_range_op(*in_)) {
      // `..`, `..b`, `..=b`.
      in_->advance(len);
      RETURN_IF_ERROR(range_end(len == 3, allow_struct));
      return done(ExprKind::Range);
    }
    Opt<ExprKind> prefix;
    for (;;) {
      const Punct* p = punct_at(*in_, 0);
      if (!p) break;
      ExprKind kind;
      if (p->ch == '-' || p->ch == '!' || p->ch == '*') {
        in_->advance();
        kind = ExprKind::Unary;
      } else if (p->ch == '&') {
        // `&&x` is two references; `&raw const x` and `&raw mut x` take a
        // raw address; `&mut x`.
        in_->advance();
        kind = ExprKind::Reference;
        const Ident* next = ident_at(*in_, 0);
        const Ident* after = ident_at(*in_, 1);
        if (next && next->is("raw") && after && (after->is("const") || after->is("mut"))) {
          in_->advance(2);
          kind = ExprKind::RawAddr;
        } else if (next && next->is("mut")) {
          in_->advance();
        }
      } else {
        break;
      }
      if (!prefix) prefix = kind;
    }
    RETURN_IF_ERROR(primary(allow_struct));
    RETURN_IF_ERROR(postfix());
    if (prefix) become(e_, *prefix);
    return ok_status();
  }

  // `?`, `.await`, `.field`, `.0`, `.method::<T>(..)`, `(..)` and `[..]`
  // after an operand.
  Status postfix() {
    for (;;) {
      const TokenTree* t = in_->peek();
      if (!t) break;
      if (const Group* g = t->group()) {
        if (g->delimiter == Delimiter::Parenthesis) {
          in_->advance();
          become(e_, ExprKind::Call);
          continue;
        }
        if (g->delimiter == Delimiter::Bracket) {
          in_->advance();
          become(e_, ExprKind::Index);
          continue;
        }
        break;
      }
      const Punct* p = t->punct();
      if (!p) break;
      if (p->ch == '?') {
        in_->advance();
        become(e_, ExprKind::Try);
        continue;
      }
      if (p->ch != '.' || peek_range_op(*in_) || peek_op(*in_, "...")) break;
      const TokenTree* member = in_->peek(1);
      if (member && member->ident()) {
        bool await = member->ident()->is("await");
        in_->advance(2);
        if (await) {
          become(e_, ExprKind::Await);
          continue;
        }
        bool turbofish = false;
        if (in_->peek_punct2(':', ':') && in_->peek_punct('<', 2)) {
          RETURN_IF_ERROR(skip(*in_, parse_angle_args));
          turbofish = true;
        }
        if (in_->peek_group(Delimiter::Parenthesis)) {
          in_->advance();
          become(e_, ExprKind::MethodCall);
        } else if (turbofish) {
          return in_->error_expected(text::kWantParenthesis);
        } else {
          become(e_, ExprKind::Field);
        }
        continue;
      }
      if (member && member->literal() &&
          (member->literal()->kind() == LitKind::Int ||
           member->literal()->kind() == LitKind::Float)) {
        // `.0`, and `.0.1`, which arrives as one float literal.
        in_->advance(2);
        become(e_, ExprKind::Field);
        continue;
      }
      in_->advance();
      return in_->error_expected(text::kWantMember);
    }
    return ok_status();
  }

  // An operand without prefix operators or postfix chain.
  Status primary(bool allow_struct) {
    // `#[attr] expr`: outer attributes are kept with the expression.
    while (in_->peek_punct('#')) {
      if (in_->peek_punct('!', 1)) return in_->error(text::kInnerAttribute);
      if (!in_->peek_group(Delimiter::Bracket, 1)) return in_->error_expected(text::kWantBracket);
      in_->advance(2);
    }
    const TokenTree* t = in_->peek();
    if (!t) return in_->error_expected(text::kWantExpression);
    if (const Literal* lit = t->literal()) {
      become(e_, ExprKind::Lit);
      e_.lit = *lit;
      in_->advance();
      return ok_status();
    }
    if (const Group* g = t->group()) return group(*g);
    if (const Ident* id = t->ident()) return ident_expr(*id, allow_struct);
    if (in_->peek_lifetime()) return labeled();
    const Punct& p = *t->punct();
    if (p.ch == '|') return closure(allow_struct);
    if (p.ch == '<') return qualified_path(allow_struct);
    if (peek_op(*in_, "::")) return path_expr(allow_struct);
    return in_->error_expected(text::kWantExpression);
  }

  // `(x)`, `(a, b)`, `[a, b]`, `[x; n]`, `{ .. }`, or an invisible group.
  Status group(const Group& g) {
    in_->advance();
    if (g.delimiter == Delimiter::Brace) return done(ExprKind::Block);
    ParseStream inner = in_->open(g);
    ParseStream* outer = in_;
    in_ = &inner;
    Status r = group_contents(g);
    in_ = outer;
    return r;
  }

  // The tokens of a group other than a brace, with the stream on them.
  Status group_contents(const Group& g) {
    if (g.delimiter == Delimiter::None) {
      // What a declarative macro passes for `$e:expr`; when the content is
      // no single expression it stays verbatim.
      if (!expr(true).ok() || !in_->at_end()) return done(ExprKind::Verbatim);
      Box<Expr> inside(e_);
      inside->tokens = g.stream();
      become(e_, ExprKind::Group);
      e_.inner = inside;
      return ok_status();
    }
    // `()`, `(x)`, `(a, b)`; `[]`, `[a, b]`, `[x; n]`.
    bool paren = g.delimiter == Delimiter::Parenthesis;
    ExprKind list = paren ? ExprKind::Tuple : ExprKind::Array;
    if (in_->at_end()) return done(list);
    RETURN_IF_ERROR(expr(true));
    if (!paren && in_->consume_punct(';')) {
      RETURN_IF_ERROR(expr(true));
      RETURN_IF_ERROR(in_->expect_end());
      return done(ExprKind::Repeat);
    }
    if (in_->at_end()) return done(paren ? ExprKind::Paren : ExprKind::Array);
    RETURN_IF_ERROR(rest_of_list());
    return done(list);
  }

  // After the first element of a tuple or array: `, b, c,` to the end.
  Status rest_of_list() {
    for (;;) {
      if (!in_->consume_punct(',')) return in_->error_expected_token(",");
      if (in_->at_end()) return ok_status();
      RETURN_IF_ERROR(expr(true));
      if (in_->at_end()) return ok_status();
    }
  }

  // An operand that starts with an identifier: a keyword form, a boolean,
  // `_`, or a path (with a macro call or struct literal after it).
  Status ident_expr(const Ident& id, bool allow_struct) {
    if (id.raw) return path_expr(allow_struct);
    const WordForm* f = word_form(id.text);
    if (!f) {
      if (is_keyword(id.text)) return in_->error_expected(text::kWantExpression);
      return path_expr(allow_struct);
    }
    switch (f->form) {
      case Form::Bool:
        become(e_, ExprKind::Lit);
        e_.bool_lit = id;
        in_->advance();
        return ok_status();
      case Form::Infer:
        in_->advance();
        return done(ExprKind::Infer);
      case Form::If:
        return if_expr();
      case Form::Match:
        in_->advance();
        RETURN_IF_ERROR(head());
        RETURN_IF_ERROR(block());
        return done(ExprKind::Match);
      case Form::Loop:
        if (f->kind == ExprKind::ForLoop && in_->peek_punct('<', 1)) return closure(allow_struct);
        return loop_expr();
      case Form::Block:
        in_->advance();
        RETURN_IF_ERROR(block());
        return done(f->kind);
      case Form::Async: {
        std::size_t n = in_->peek_keyword("move", 1) ? 2 : 1;
        if (in_->peek_group(Delimiter::Brace, n)) {
          in_->advance(n + 1);
          return done(ExprKind::Async);
        }
        if (in_->peek_punct('|', n) || n == 2) return closure(allow_struct);
        return edition_ident(id, allow_struct);
      }
      case Form::Closure:
        return closure(allow_struct);
      case Form::Try:
        if (in_->peek_group(Delimiter::Brace, 1)) {
          in_->advance(2);
          return done(ExprKind::TryBlock);
        }
        return edition_ident(id, allow_struct);
      case Form::Name:
        return edition_ident(id, allow_struct);
      case Form::Value:
      case Form::Jump:
        in_->advance();
        if (f->form == Form::Jump) in_->advance(in_->lifetime_width());
        if (f->kind != ExprKind::Continue && can_begin_expr(allow_struct)) {
          RETURN_IF_ERROR(expr(allow_struct));
        }
        return done(f->kind);
      case Form::Let:
        return let_expr(allow_struct);
      case Form::Path:
        break;
    }
    return path_expr(allow_struct);
  }

  // The condition or scrutinee of `if`, `while`, `match` and the iterator
  // of `for`: an expression in which `x {` opens the block, not a struct
  // literal.
  Status head() { return expr(false); }

  // The `{ .. }` of a block-like expression; its statements stay tokens.
  Status block() {
    if (!in_->peek_group(Delimiter::Brace)) return in_->error_expected(text::kWantBrace);
    in_->advance();
    return ok_status();
  }

  // `if c { } else if d { } else { }`; the chain is read in a loop.
  Status if_expr() {
    for (;;) {
      in_->advance();
      RETURN_IF_ERROR(head());
      RETURN_IF_ERROR(block());
      if (!in_->peek_keyword("else")) break;
      in_->advance();
      if (!in_->peek_keyword("if")) {
        RETURN_IF_ERROR(block());
        break;
      }
    }
    return done(ExprKind::If);
  }

  // `loop { }`, `while c { }`, `for pat in e { }`.
  Status loop_expr() {
    const Ident& kw = *in_->next().ident();
    if (kw.is("loop")) {
      RETURN_IF_ERROR(block());
      return done(ExprKind::Loop);
    }
    if (kw.is("for")) {
      // The pattern is read as tokens up to `in`.
      std::size_t pattern = 0;
      while (!in_->peek_keyword("in")) {
        if (in_->at_end()) return in_->error_expected_token("in");
        in_->advance();
        ++pattern;
      }
      if (pattern == 0) return in_->error_expected(text::kWantPattern);
      in_->advance();
    }
    RETURN_IF_ERROR(head());
    RETURN_IF_ERROR(block());
    return done(kw.is("for") ? ExprKind::ForLoop : ExprKind::While);
  }

  // `'a: loop { }`, `'a: while ..`, `'a: for ..`, `'a: { }`.
  Status labeled() {
    if (!in_->peek_punct(':', 2)) return in_->error_expected(text::kWantExpression);
    in_->advance(3);
    if (in_->peek_keyword("loop") || in_->peek_keyword("while") || in_->peek_keyword("for")) {
      return loop_expr();
    }
    if (in_->peek_group(Delimiter::Brace)) {
      in_->advance();
      return done(ExprKind::Block);
    }
    return in_->error_expected(text::kWantLabeledBody);
  }

  // `let pat = e` in a condition. The pattern is read as tokens up to the
  // `=` that is not part of `==`, `=>` or `..=`; the value binds tighter than
  // `&&`, so `let a = b && c` chains.
  Status let_expr(bool allow_struct) {
    in_->advance();
    std::size_t pattern = 0;
    for (;;) {
      if (in_->at_end()) return in_->error_expected_token("=");
      const Punct* p = punct_at(*in_, 0);
      if (p && p->ch == '=' && !peek_op(*in_, "==") && !peek_op(*in_, "=>")) {
        const TokenTree* prev = &in_->tokens()[in_->pos() - 1];
        bool after_dots = prev->punct() && prev->punct()->ch == '.' && prev->punct()->joint();
        if (!after_dots) break;
      }
      if (p && (p->ch == ';' || p->ch == ',')) return in_->error_expected_token("=");
      in_->advance();
      ++pattern;
    }
    if (pattern == 0) return in_->error_expected(text::kWantPattern);
    in_->advance();
    RETURN_IF_ERROR(binary(Prec::Compare, allow_struct));
    return done(ExprKind::Let);
  }

  // `|a, b: u8| a + b`, `|| x`, `move || x`, `async move |x| x`,
  // `for<'a> |x: &'a u8| -> u8 { *x }`, `static || {}`.
  Status closure(bool allow_struct) {
    if (in_->peek_keyword("for")) RETURN_IF_ERROR(skip(*in_, parse_bound_lifetimes));
    for (const char* modifier : {"static", "async", "move"}) {
      if (in_->peek_keyword(modifier)) in_->advance();
    }
    if (peek_op(*in_, "||")) {
      in_->advance(2);
    } else {
      if (!in_->consume_punct('|')) return in_->error_expected_token("|");
      // The parameters are read as tokens up to the closing `|`.
      while (!in_->peek_punct('|')) {
        if (in_->at_end()) return in_->error_expected_token("|");
        in_->advance();
      }
      in_->advance();
    }
    if (peek_op(*in_, "->")) {
      in_->advance(2);
      RETURN_IF_ERROR(skip(*in_, parse_type_no_plus));
      RETURN_IF_ERROR(block());
    } else {
      RETURN_IF_ERROR(expr(allow_struct));
    }
    return done(ExprKind::Closure);
  }

  // After a path: `m!(..)` is a macro call, `S { .. }` a struct literal
  // where one is allowed.
  Status after_path(bool allow_struct) {
    if (in_->peek_punct('!')) {
      const TokenTree* t = in_->peek(1);
      if (t && t->group() && t->group()->delimiter != Delimiter::None) {
        in_->advance(2);
        return done(ExprKind::Macro);
      }
    }
    if (allow_struct && in_->peek_group(Delimiter::Brace)) {
      in_->advance();
      return done(ExprKind::Struct);
    }
    return ok_status();
  }

  // A word that later editions made a keyword, standing as a name: `try!(e)`,
  // `gen`, `gen::<T>::f` in a crate of an earlier edition. A path that starts
  // with that segment.
  TARVEX_NOINLINE Status edition_ident(const Ident& id, bool allow_struct) {
    in_->advance();
    become(e_, ExprKind::Path);
    e_.path = Path();
    Punctuated<PathSegment, Punct2>& segments = e_.path->segments;
    PathSegment& seg = segments.items.emplace_back();
    seg.ident = id;
    if (in_->peek_punct2(':', ':') && in_->peek_punct('<', 2)) {
      ASSIGN_OR_RETURN(seg.args, parse_angle_args(*in_));
    }
    if (in_->peek_punct2(':', ':')) {
      segments.seps.push_back(*in_->consume_punct2(':', ':'));
      Result<Path> rest = parse_expr_path(*in_);
      if (!rest.ok()) return std::move(rest).error();
      for (const PathSegment& s : rest->segments.items) segments.items.push_back(s);
      for (const Punct2& s : rest->segments.seps) segments.seps.push_back(s);
    }
    return after_path(allow_struct);
  }

  // `a::b`, `Vec::<u8>::new`, `::std::f`, `m!(..)`, `S { .. }`.
  TARVEX_NOINLINE Status path_expr(bool allow_struct) {
    Result<Path> path = parse_expr_path(*in_);
    if (!path.ok()) return std::move(path).error();
    become(e_, ExprKind::Path);
    e_.path = *path;
    return after_path(allow_struct);
  }

  // `<T>::f`, `<T as Tr>::f::<U>`, `<T as Tr>::C { .. }`.
  Status qualified_path(bool allow_struct) {
    in_->advance();
    RETURN_IF_ERROR(skip(*in_, parse_type));
    if (in_->consume_keyword("as")) RETURN_IF_ERROR(skip(*in_, parse_path));
    RETURN_IF_ERROR(in_->expect_punct('>'));
    if (!in_->peek_punct2(':', ':')) return in_->error_expected_token("::");
    in_->advance(2);
    RETURN_IF_ERROR(skip(*in_, parse_expr_path));
    if (allow_struct && in_->peek_group(Delimiter::Brace)) {
      in_->advance();
      return done(ExprKind::Struct);
    }
    return done(ExprKind::Path);
  }
};

// The kinds' names, in the order of `ExprKind`.
constexpr const char* kKindNames[] = {
    "array", "assign",    "async", "await",    "binary",    "block",    "break",  "call",
    "cast",  "closure",   "const", "continue", "field",     "for_loop", "group",  "if",
    "index", "infer",     "let",   "lit",      "loop",      "macro",    "match",  "method_call",
    "paren", "path",      "range", "unknown",  "reference", "repeat",   "return", "struct",
    "try",   "try_block", "tuple", "unary",    "unsafe",    "verbatim", "while",  "yield",
};

}  // namespace

const char* expr_kind_name(ExprKind kind) {
  std::size_t i = static_cast<std::size_t>(kind);
  return i < sizeof kKindNames / sizeof kKindNames[0] ? kKindNames[i] : "verbatim";
}

Span Expr::span() const { return tokens.empty() ? kCallSite : tokens.front().span(); }

Status parse_expr_into(ParseStream& in, Expr& out) {
  std::size_t start = in.pos();
  // A literal alone, or before a `,` (`doc = "..."`, `n = 3,`): nothing can
  // continue it, so it is the whole expression, as the parser below finds
  // one level deeper.
  const TokenTree* first = in.peek();
  if (first && first->literal() && in.context().depth < kMaxNestingDepth &&
      (!in.peek(1) || in.peek_punct(',', 1))) {
    out.kind = ExprKind::Lit;
    out.lit = *first->literal();
    in.advance();
  } else {
    ExprParser parser(in, out);
    RETURN_IF_ERROR(parser.expr(true));
  }
  out.tokens = slice(in, start);
  return ok_status();
}

Result<Expr> parse_expr(ParseStream& in) {
  Expr e;
  RETURN_IF_ERROR(parse_expr_into(in, e));
  return e;
}

void to_tokens(const Expr& node, TokenStream& out) {
  out.reserve(out.size() + node.tokens.size());
  for (const TokenTree& t : node.tokens) out.push_back(t);
}

}  // namespace tarvex
