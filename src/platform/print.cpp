// The text form of a token stream: one line, spaced for reading, and lexing
// it gives back the same tokens.
//
// Only a few spaces are needed for the text to lex back: after an alone
// punctuation character that an operator character follows (else the lexer
// would make it joint), between two words or literals, before `.` after an
// integer (else `1.` would become a float), and between `/` and `/` or `*`.
// Every other choice below is for reading: `a::b`, `Vec<T>`, `f(x)`, `&self`,
// `a + b`, `{ a }`.
#include "platform/print.h"

#include <cstddef>
#include <string>

namespace tarvex {
namespace {

enum class ItemKind : std::uint8_t { Open, Close, Token };

// One step of the flattened tree: a delimiter or a non-group token.
// Invisible groups leave no delimiter items; their tokens stand inline.
struct Item {
  ItemKind kind = ItemKind::Token;
  Delimiter delim = Delimiter::None;
  // The token's alternative, looked up once: at most one is set.
  const Punct* punct = nullptr;
  const Ident* ident = nullptr;
  const Literal* literal = nullptr;
  // For `<` and `>`: taken as the brackets of generic arguments; for `|`:
  // taken as a closure's bars (`|x| x + 1`).
  bool generic = false;
  bool bar_open = false;
  bool bar_close = false;
};

// Flattens a tree without recursion, so a deep tree cannot exhaust the stack.
List<Item> flatten(const TokenStream& tokens) {
  List<Item> items;
  items.reserve(tokens.size() + 2);
  struct Level {
    const TokenStream* stream;
    std::size_t next;
    Delimiter delim;
  };
  // The open levels are `stack[0, depth)`; a closed level's entry is used
  // again by the next one.
  List<Level> stack;
  stack.push_back(Level{&tokens, 0, Delimiter::None});
  std::size_t depth = 1;
  while (depth > 0) {
    Level& top = stack[depth - 1];
    Item item;
    if (top.next == top.stream->size()) {
      Delimiter d = top.delim;
      bool is_root = depth == 1;
      --depth;
      if (is_root || d == Delimiter::None) continue;
      item.kind = ItemKind::Close;
      item.delim = d;
    } else if (const Group* g = (*top.stream)[top.next++].group()) {
      Level level{&g->stream(), 0, g->delimiter};
      if (depth == stack.size()) {
        stack.push_back(level);
      } else {
        stack[depth] = level;
      }
      ++depth;
      if (g->delimiter == Delimiter::None) continue;
      item.kind = ItemKind::Open;
      item.delim = g->delimiter;
    } else {
      const TokenTree& tree = (*top.stream)[top.next - 1];
      item.punct = tree.punct();
      if (!item.punct) item.ident = tree.ident();
      if (!item.punct && !item.ident) item.literal = tree.literal();
    }
    items.push_back(item);
  }
  return items;
}

// `self`, `Self`, `super`, `crate`: keywords that stand where a name does.
bool is_path_keyword(const Ident& id) { return !id.raw && is_segment_keyword(id.text); }

// A name that may be called or indexed: any identifier but a keyword.
bool is_name(const Ident& id) { return id.raw || !is_keyword(id.text) || is_path_keyword(id); }

class Printer {
 public:
  explicit Printer(const List<Item>& items) : items_(items) {}

  std::string run();

 private:
  // Per group level: how many generic brackets are open, and whether a
  // closure's parameter list is.
  struct Level {
    int generic;
    bool bar;
  };

  const Punct* punct(std::size_t i) const { return i < items_.size() ? items_[i].punct : nullptr; }
  const Ident* ident(std::size_t i) const { return i < items_.size() ? items_[i].ident : nullptr; }
  const Literal* literal(std::size_t i) const {
    return i < items_.size() ? items_[i].literal : nullptr;
  }
  bool joint_punct(std::size_t i) const {
    const Punct* p = punct(i);
    return p && p->joint();
  }

  Level& level() { return levels_[depth_ - 1]; }
  void open_level();

  // Ends an operand: after it, `-`, `&`, `*` and `?` are binary or postfix.
  bool ends_operand(std::size_t i) const;

  // Marks `<` and `>` that bracket generic arguments: `Vec<T>`, `::<T>`,
  // `<T as Tr>`, but not `1 < 2` or the `>` of `->` and `=>`.
  void classify(std::size_t i);

  // Tracks group levels, operator runs, open generic brackets and closure bars.
  void update(std::size_t i);

  bool space_before(std::size_t i) const;

  // After an operator (ending with the alone punctuation at `end`), before a
  // word, literal, group or lifetime.
  bool space_after_operator(std::size_t end, const Item& b) const;

  static void write(const Item& it, std::string& out);

  List<Item> items_;
  // The open levels are `levels_[0, depth_)`; a closed level's entry is used
  // again by the next one.
  List<Level> levels_;
  std::size_t depth_ = 0;
  std::size_t run_start_ = 0;
  bool run_unary_ = true;
};

std::string Printer::run() {
  std::string out;
  out.reserve(items_.size() * 4);
  open_level();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    classify(i);
    if (i > 0 && space_before(i)) out.push_back(' ');
    write(items_[i], out);
    update(i);
  }
  return out;
}

void Printer::open_level() {
  if (depth_ == levels_.size()) {
    levels_.push_back(Level{0, false});
  } else {
    levels_[depth_] = Level{0, false};
  }
  ++depth_;
}

bool Printer::ends_operand(std::size_t i) const {
  const Item& it = items_[i];
  if (it.kind == ItemKind::Close) return true;
  if (it.kind == ItemKind::Open) return false;
  if (const Ident* id = it.ident) return is_name(*id);
  if (it.literal) return true;
  const Punct* p = it.punct;
  return p && p->ch == '>' && it.generic;
}

void Printer::classify(std::size_t i) {
  const Punct* p = punct(i);
  if (!p) return;
  if (p->ch == '<') {
    bool opens = !p->joint() || (punct(i + 1) && punct(i + 1)->ch == ':');
    bool after_operand_value = i > 0 && (items_[i - 1].kind == ItemKind::Close || literal(i - 1));
    items_[i].generic = opens && !after_operand_value;
  } else if (p->ch == '>') {
    const Punct* prev = i > 0 ? punct(i - 1) : nullptr;
    bool arrow = prev && prev->joint() && (prev->ch == '-' || prev->ch == '=');
    items_[i].generic = level().generic > 0 && !arrow;
  } else if (p->ch == '|') {
    // Not `||` or `|=`; a joint bar may open `|&x|`.
    const Punct* next = punct(i + 1);
    bool operator_bar = p->joint() && next && (next->ch == '|' || next->ch == '=');
    bool joined = i > 0 && joint_punct(i - 1);
    if (operator_bar || joined) return;
    if (level().bar) {
      items_[i].bar_close = !p->joint();
    } else {
      items_[i].bar_open = i == 0 || !ends_operand(i - 1);
    }
  }
}

void Printer::update(std::size_t i) {
  const Item& it = items_[i];
  if (it.kind == ItemKind::Open) {
    open_level();
    return;
  }
  if (it.kind == ItemKind::Close) {
    if (depth_ > 1) --depth_;
    return;
  }
  const Punct* p = it.punct;
  if (!p) return;
  if (i == 0 || !joint_punct(i - 1) || items_[i - 1].bar_open) {
    run_start_ = i;
    run_unary_ = i == 0 || !ends_operand(i - 1);
  }
  if (it.generic && p->ch == '<') ++level().generic;
  if (it.generic && p->ch == '>') --level().generic;
  if (it.bar_open) level().bar = true;
  if (it.bar_close) level().bar = false;
}

bool Printer::space_before(std::size_t i) const {
  const Item& a = items_[i - 1];
  const Item& b = items_[i];
  if (a.kind == ItemKind::Open) return a.delim == Delimiter::Brace && b.kind != ItemKind::Close;
  if (b.kind == ItemKind::Close) return b.delim == Delimiter::Brace;
  const Punct* pa = punct(i - 1);
  const Punct* pb = punct(i);
  if (pa) {
    if (pa->joint()) return pa->ch == '/' && pb && (pb->ch == '/' || pb->ch == '*');
    if (pb && pb->ch != '\'') return true;
    return space_after_operator(i - 1, b);
  }
  const Ident* ia = ident(i - 1);
  const Literal* la = literal(i - 1);
  if (pb) {
    switch (pb->ch) {
      case ',':
      case ';':
      case '?':
        return false;
      case '.':
        if (la) {
          if (!la->text().empty() && la->text().back() == '.') return true;
          if (la->kind() == LitKind::Int && la->suffix().empty()) {
            // `1..` and `1.max` lex as the integer; `1.0` and `1.;` would not.
            if (pb->joint()) return !(punct(i + 1) && punct(i + 1)->ch == '.');
            return !ident(i + 1);
          }
        }
        return false;
      case ':':
        if (pb->joint() && punct(i + 1) && punct(i + 1)->ch == ':') {
          return !(ia && is_name(*ia)) && a.kind != ItemKind::Close;
        }
        return false;
      case '!':
        return !ia;
      case '<':
      case '>':
        return !b.generic;
      case '|':
        return !b.bar_close;
      default:
        return true;
    }
  }
  if (b.kind == ItemKind::Open) {
    if (b.delim == Delimiter::Brace) return true;
    if (ia) return !(is_name(*ia) || (b.delim == Delimiter::Parenthesis && ia->is("fn")));
    if (a.kind == ItemKind::Close) return a.delim == Delimiter::Brace;
    return true;
  }
  return true;
}

bool Printer::space_after_operator(std::size_t end, const Item& b) const {
  const Item& a = items_[end];
  char last = a.punct->ch;
  if ((a.generic && last == '<') || a.bar_open) return false;
  if (a.generic && last == '>')
    return !(b.kind == ItemKind::Open && b.delim == Delimiter::Parenthesis);
  // The operator's characters: how many, its first three and its last two.
  std::size_t n = 0;
  char head[3] = {0, 0, 0};
  char prev = 0;
  for (std::size_t k = run_start_; k <= end; ++k) {
    if (const Punct* p = punct(k)) {
      if (n < 3) head[n] = p->ch;
      ++n;
      prev = k == end ? prev : p->ch;
    }
  }
  std::string_view run(head, n < 3 ? n : 3);
  bool whole = n <= 3;
  if ((n >= 2 && prev == ':' && last == ':') || last == '.' || (whole && run == "..=")) {
    return false;
  }
  if (whole && (run == "#" || run == "#!" || run == "$" || run == "~" || run == "'")) {
    return false;
  }
  if (whole && run == "!") return b.kind == ItemKind::Open && b.delim == Delimiter::Brace;
  if (run_unary_ && whole &&
      (run == "&" || run == "&&" || run == "*" || run == "-" || run == "?")) {
    return false;
  }
  return true;
}

void Printer::write(const Item& it, std::string& out) {
  if (it.kind != ItemKind::Token) {
    // By delimiter: parenthesis, brace, bracket.
    if (it.delim != Delimiter::None) {
      out.push_back((it.kind == ItemKind::Open ? "({[" : ")}]")[static_cast<int>(it.delim)]);
    }
    return;
  }
  if (const Punct* p = it.punct) {
    out.push_back(p->ch);
    return;
  }
  const Text* text = nullptr;
  if (const Ident* id = it.ident) {
    if (id->raw) out.append("r#", 2);
    text = &id->text;
  } else if (const Literal* l = it.literal) {
    text = &l->text();
  }
  if (text) out.append(text->data(), text->size());
}

}  // namespace

// A text that starts with `#!` and no `[` after it would be read as a shebang
// line and skipped, so such a text starts with a space instead (`#!x` from
// the tokens `#`, `!`, `x`).
std::string print(const TokenStream& tokens) {
  std::string text = Printer(flatten(tokens)).run();
  if (text.compare(0, 2, "#!") == 0) {
    std::size_t next = text.find_first_not_of(' ', 2);
    if (next == std::string::npos || text[next] != '[') text.insert(0, 1, ' ');
  }
  return text;
}

}  // namespace tarvex
