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

  // A whole expression: assignment is the loosest level. False when it
  // fails, with the syntax error in `error()`.
  bool expr(bool allow_struct) { return binary(Prec::Any, allow_struct); }
  const MessageListError& error() const { return *error_; }

 private:
  ParseStream* in_;
  Expr& e_;
  // The error of the last parse that failed. Every parse below returns
  // false on failure, so passing one up is a test and a jump.
  Opt<MessageListError> error_;

  // Records `error`; false, for `return fail(...)`.
  TARVEX_NOINLINE bool fail(const MessageListError& error) {
    error_ = error;
    return false;
  }
  // The stream's errors at the next token, made out of line so that no
  // recursive frame holds one: "expected {what}", "expected `{token}`",
  // `text` itself, and the nesting limit. The texts come by reference (or
  // as a C string), so that a call site names the constant instead of
  // loading both of its words.
  TARVEX_NOINLINE bool fail_expected(const std::string_view& what) {
    return fail(in_->error_expected(what));
  }
  TARVEX_NOINLINE bool fail_token(const char* token) {
    return fail(in_->error_expected_token(token));
  }
  TARVEX_NOINLINE bool fail_at(const std::string_view& text) { return fail(in_->error(text)); }
  TARVEX_NOINLINE bool fail_too_deep() { return fail(too_deep(*in_)); }

  // The stream's peeks `n` tokens ahead, out of line: the parser asks them at
  // many places, each of which would otherwise expand the inline peek.
  TARVEX_NOINLINE bool word(const char* w, std::size_t n = 0) const {
    return in_->peek_keyword(w, n);
  }
  TARVEX_NOINLINE bool punct(char c, std::size_t n = 0) const { return in_->peek_punct(c, n); }
  TARVEX_NOINLINE bool delim(Delimiter d, std::size_t n = 0) const { return in_->peek_group(d, n); }
  TARVEX_NOINLINE bool colon2() const { return in_->peek_punct2(':', ':'); }

  // Parses with `parse` and keeps nothing: an operand's parts are checked,
  // only the kind of the whole is recorded.
  template <class T>
  TARVEX_NOINLINE bool skip(Result<T> (*parse)(ParseStream&)) {
    Result<T> r = parse(*in_);
    return r.ok() || fail(r.error());
  }

  // The expression parsed is of kind `k`.
  TARVEX_NOINLINE bool done(ExprKind k) {
    become(e_, k);
    return true;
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
  bool binary(Prec min, bool allow_struct) {
    if (!unary(allow_struct)) return false;
    bool seen_assign = false;
    bool seen_range = false;
    for (;;) {
      if (word("as")) {
        if (Prec::Cast < min) break;
        in_->advance();
        if (!skip(parse_type_no_plus)) return false;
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
        if (!binary(Prec::Range, allow_struct)) return false;
        become(e_, kind);
        seen_assign = true;
        continue;
      }
      if (op.prec == Prec::Range) {
        if (!range_end(op.len == 3, allow_struct)) return false;
        become(e_, ExprKind::Range);
        seen_range = true;
        continue;
      }
      if (!binary(tighter(op.prec), allow_struct)) return false;
      become(e_, ExprKind::Binary);
      if (op.prec == Prec::Compare && peek_binop(*in_).prec == Prec::Compare) {
        return fail_at(text::kChainedComparison);
      }
    }
    return true;
  }

  // The end of a range after its `..` or `..=`: an operand if one follows
  // (`..=` needs one).
  bool range_end(bool inclusive, bool allow_struct) {
    if (can_begin_expr(allow_struct)) return binary(Prec::Or, allow_struct);
    if (inclusive) return fail_expected(text::kWantExpressionAfterRange);
    return true;
  }

  // Prefix operators, then a primary expression with its postfix chain.
  bool unary(bool allow_struct) {
    DepthGuard guard(*in_);
    if (!guard.ok()) return fail_too_deep();
    if (std::size_t len = peek_range_op(*in_)) {
      // `..`, `..b`, `..=b`.
      in_->advance(len);
      if (!range_end(len == 3, allow_struct)) return false;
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
        if (word("raw") && (word("const", 1) || word("mut", 1))) {
          in_->advance(2);
          kind = ExprKind::RawAddr;
        } else if (word("mut")) {
          in_->advance();
        }
      } else {
        break;
      }
      if (!prefix) prefix = kind;
    }
    if (!primary(allow_struct)) return false;
    if (!postfix()) return false;
    if (prefix) become(e_, *prefix);
    return true;
  }

  // `?`, `.await`, `.field`, `.0`, `.method::<T>(..)`, `(..)` and `[..]`
  // after an operand.
  bool postfix() {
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
        bool await = word("await", 1);
        in_->advance(2);
        if (await) {
          become(e_, ExprKind::Await);
          continue;
        }
        bool turbofish = false;
        if (colon2() && punct('<', 2)) {
          if (!skip(parse_angle_args)) return false;
          turbofish = true;
        }
        if (delim(Delimiter::Parenthesis)) {
          in_->advance();
          become(e_, ExprKind::MethodCall);
        } else if (turbofish) {
          return fail_expected(text::kWantParenthesis);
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
      return fail_expected(text::kWantMember);
    }
    return true;
  }

  // An operand without prefix operators or postfix chain.
  bool primary(bool allow_struct) {
    // `#[attr] expr`: outer attributes are kept with the expression.
    while (punct('#')) {
      if (punct('!', 1)) return fail_at(text::kInnerAttribute);
      if (!delim(Delimiter::Bracket, 1)) {
        return fail_expected(text::kWantBracket);
      }
      in_->advance(2);
    }
    const TokenTree* t = in_->peek();
    if (!t) return fail_expected(text::kWantExpression);
    if (const Literal* lit = t->literal()) {
      become(e_, ExprKind::Lit);
      e_.lit = *lit;
      in_->advance();
      return true;
    }
    if (const Group* g = t->group()) return group(*g);
    if (const Ident* id = t->ident()) return ident_expr(*id, allow_struct);
    if (in_->peek_lifetime()) return labeled();
    const Punct& p = *t->punct();
    if (p.ch == '|') return closure(allow_struct);
    if (p.ch == '<') return qualified_path(allow_struct);
    if (peek_op(*in_, "::")) return path_expr(allow_struct);
    return fail_expected(text::kWantExpression);
  }

  // `(x)`, `(a, b)`, `[a, b]`, `[x; n]`, `{ .. }`, or an invisible group.
  bool group(const Group& g) {
    in_->advance();
    if (g.delimiter == Delimiter::Brace) return done(ExprKind::Block);
    ParseStream inner = in_->open(g);
    ParseStream* outer = in_;
    in_ = &inner;
    bool r = group_contents(g);
    in_ = outer;
    return r;
  }

  // The tokens of a group other than a brace, with the stream on them.
  bool group_contents(const Group& g) {
    if (g.delimiter == Delimiter::None) {
      // What a declarative macro passes for `$e:expr`; when the content is
      // no single expression it stays verbatim.
      if (!expr(true) || !in_->at_end()) return done(ExprKind::Verbatim);
      Box<Expr> inside(e_);
      inside->tokens = g.stream();
      become(e_, ExprKind::Group);
      e_.inner = inside;
      return true;
    }
    // `()`, `(x)`, `(a, b)`; `[]`, `[a, b]`, `[x; n]`.
    bool paren = g.delimiter == Delimiter::Parenthesis;
    ExprKind list = paren ? ExprKind::Tuple : ExprKind::Array;
    if (in_->at_end()) return done(list);
    if (!expr(true)) return false;
    if (!paren && in_->consume_punct(';')) {
      if (!expr(true)) return false;
      if (!in_->at_end()) return fail_at(text::kUnexpectedToken);
      return done(ExprKind::Repeat);
    }
    if (in_->at_end()) return done(paren ? ExprKind::Paren : ExprKind::Array);
    if (!rest_of_list()) return false;
    return done(list);
  }

  // After the first element of a tuple or array: `, b, c,` to the end.
  bool rest_of_list() {
    for (;;) {
      if (!in_->consume_punct(',')) return fail_token(",");
      if (in_->at_end()) return true;
      if (!expr(true)) return false;
      if (in_->at_end()) return true;
    }
  }

  // An operand that starts with an identifier: a keyword form, a boolean,
  // `_`, or a path (with a macro call or struct literal after it).
  bool ident_expr(const Ident& id, bool allow_struct) {
    if (id.raw) return path_expr(allow_struct);
    const WordForm* f = word_form(id.text);
    if (!f) {
      if (is_keyword(id.text)) return fail_expected(text::kWantExpression);
      return path_expr(allow_struct);
    }
    switch (f->form) {
      case Form::Bool:
        become(e_, ExprKind::Lit);
        e_.bool_lit = id;
        in_->advance();
        return true;
      case Form::Infer:
        in_->advance();
        return done(ExprKind::Infer);
      case Form::If:
        return if_expr();
      case Form::Match:
        in_->advance();
        return head_block() && done(ExprKind::Match);
      case Form::Loop:
        if (f->kind == ExprKind::ForLoop && punct('<', 1)) return closure(allow_struct);
        return loop_expr(f->kind);
      case Form::Block:
        in_->advance();
        return block() && done(f->kind);
      case Form::Async: {
        std::size_t n = word("move", 1) ? 2 : 1;
        if (delim(Delimiter::Brace, n)) {
          in_->advance(n + 1);
          return done(ExprKind::Async);
        }
        if (punct('|', n) || n == 2) return closure(allow_struct);
        return edition_ident(id, allow_struct);
      }
      case Form::Closure:
        return closure(allow_struct);
      case Form::Try:
        if (delim(Delimiter::Brace, 1)) {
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
          if (!expr(allow_struct)) return false;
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
  bool head() { return expr(false); }
  // A head and the block after it: `c { .. }` after `if`, `while`, `match`.
  TARVEX_NOINLINE bool head_block() { return head() && block(); }

  // The `{ .. }` of a block-like expression; its statements stay tokens.
  TARVEX_NOINLINE bool block() {
    if (!delim(Delimiter::Brace)) return fail_expected(text::kWantBrace);
    in_->advance();
    return true;
  }

  // `if c { } else if d { } else { }`; the chain is read in a loop.
  bool if_expr() {
    for (;;) {
      in_->advance();
      if (!head_block()) return false;
      if (!word("else")) break;
      in_->advance();
      if (!word("if")) {
        if (!block()) return false;
        break;
      }
    }
    return done(ExprKind::If);
  }

  // `loop { }`, `while c { }`, `for pat in e { }`: `kind` says which word
  // is next.
  TARVEX_NOINLINE bool loop_expr(ExprKind kind) {
    in_->advance();
    if (kind == ExprKind::Loop) return block() && done(kind);
    if (kind == ExprKind::ForLoop) {
      // The pattern is read as tokens up to `in`.
      std::size_t pattern = 0;
      while (!word("in")) {
        if (in_->at_end()) return fail_token("in");
        in_->advance();
        ++pattern;
      }
      if (pattern == 0) return fail_expected(text::kWantPattern);
      in_->advance();
    }
    return head_block() && done(kind);
  }

  // `'a: loop { }`, `'a: while ..`, `'a: for ..`, `'a: { }`.
  bool labeled() {
    if (!punct(':', 2)) return fail_expected(text::kWantExpression);
    in_->advance(3);
    const TokenTree* t = in_->peek();
    const Ident* id = t ? t->ident() : nullptr;
    const WordForm* f = id && !id->raw ? word_form(id->text) : nullptr;
    if (f && f->form == Form::Loop) return loop_expr(f->kind);
    if (delim(Delimiter::Brace)) {
      in_->advance();
      return done(ExprKind::Block);
    }
    return fail_expected(text::kWantLabeledBody);
  }

  // `let pat = e` in a condition. The pattern is read as tokens up to the
  // `=` that is not part of `==`, `=>` or `..=`; the value binds tighter than
  // `&&`, so `let a = b && c` chains.
  bool let_expr(bool allow_struct) {
    in_->advance();
    std::size_t pattern = 0;
    for (;;) {
      if (in_->at_end()) return fail_token("=");
      const Punct* p = punct_at(*in_, 0);
      if (p && p->ch == '=' && !peek_op(*in_, "==") && !peek_op(*in_, "=>")) {
        const TokenTree* prev = &in_->tokens()[in_->pos() - 1];
        bool after_dots = prev->punct() && prev->punct()->ch == '.' && prev->punct()->joint();
        if (!after_dots) break;
      }
      if (p && (p->ch == ';' || p->ch == ',')) return fail_token("=");
      in_->advance();
      ++pattern;
    }
    if (pattern == 0) return fail_expected(text::kWantPattern);
    in_->advance();
    if (!binary(Prec::Compare, allow_struct)) return false;
    return done(ExprKind::Let);
  }

  // `|a, b: u8| a + b`, `|| x`, `move || x`, `async move |x| x`,
  // `for<'a> |x: &'a u8| -> u8 { *x }`, `static || {}`.
  bool closure(bool allow_struct) {
    if (word("for") && !skip(parse_bound_lifetimes)) return false;
    for (const char* modifier : {"static", "async", "move"}) {
      if (word(modifier)) in_->advance();
    }
    if (peek_op(*in_, "||")) {
      in_->advance(2);
    } else {
      if (!in_->consume_punct('|')) return fail_token("|");
      // The parameters are read as tokens up to the closing `|`.
      while (!punct('|')) {
        if (in_->at_end()) return fail_token("|");
        in_->advance();
      }
      in_->advance();
    }
    if (peek_op(*in_, "->")) {
      in_->advance(2);
      if (!skip(parse_type_no_plus)) return false;
      if (!block()) return false;
    } else {
      if (!expr(allow_struct)) return false;
    }
    return done(ExprKind::Closure);
  }

  // After a path: `m!(..)` is a macro call, `S { .. }` a struct literal
  // where one is allowed.
  TARVEX_NOINLINE bool after_path(bool allow_struct) {
    if (punct('!')) {
      const TokenTree* t = in_->peek(1);
      if (t && t->group() && t->group()->delimiter != Delimiter::None) {
        in_->advance(2);
        return done(ExprKind::Macro);
      }
    }
    if (allow_struct && delim(Delimiter::Brace)) {
      in_->advance();
      return done(ExprKind::Struct);
    }
    return true;
  }

  // A word that later editions made a keyword, standing as a name: `try!(e)`,
  // `gen`, `gen::<T>::f` in a crate of an earlier edition. A path that starts
  // with that segment.
  TARVEX_NOINLINE bool edition_ident(const Ident& id, bool allow_struct) {
    in_->advance();
    become(e_, ExprKind::Path);
    // The rest of the path, if any, is parsed as one, and the word's segment
    // (and its `::`) put before it.
    PathSegment first;
    first.ident = id;
    if (colon2() && punct('<', 2)) {
      Result<AngleBracketedArgs> args = parse_angle_args(*in_);
      if (!args.ok()) return fail(args.error());
      first.args = *args;
    }
    e_.path = Path();
    Path& path = *e_.path;
    if (colon2()) {
      Punct2 sep = *in_->consume_punct2(':', ':');
      Result<Path> rest = parse_expr_path(*in_);
      if (!rest.ok()) return fail(rest.error());
      path.segments = rest->segments;
      path.segments.seps.insert(path.segments.seps.begin(), sep);
    }
    path.segments.items.insert(path.segments.items.begin(), first);
    return after_path(allow_struct);
  }

  // `a::b`, `Vec::<u8>::new`, `::std::f`, `m!(..)`, `S { .. }`.
  TARVEX_NOINLINE bool path_expr(bool allow_struct) {
    Result<Path> path = parse_expr_path(*in_);
    if (!path.ok()) return fail(path.error());
    become(e_, ExprKind::Path);
    e_.path = *path;
    return after_path(allow_struct);
  }

  // `<T>::f`, `<T as Tr>::f::<U>`, `<T as Tr>::C { .. }`.
  bool qualified_path(bool allow_struct) {
    in_->advance();
    if (!skip(parse_type)) return false;
    if (in_->consume_keyword("as") && !skip(parse_path)) return false;
    if (!in_->consume_punct('>')) return fail_token(">");
    if (!colon2()) return fail_token("::");
    in_->advance(2);
    if (!skip(parse_expr_path)) return false;
    if (allow_struct && delim(Delimiter::Brace)) {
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
    if (!parser.expr(true)) return parser.error();
  }
  out.tokens = slice(in, start);
  return ok_status();
}

Result<Expr> parse_expr(ParseStream& in) { return result_of(in, parse_expr_into); }

void to_tokens(const Expr& node, TokenStream& out) { append_tokens(out, node.tokens); }

}  // namespace tarvex
