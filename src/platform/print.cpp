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
#include <cstdint>
#include <cstring>
#include <string>

namespace tarvex {
namespace {

// A block of `2 * cap` elements of `elem` bytes in the arena that starts
// with the `size` first elements of `data`.
void* doubled(const void* data, std::size_t size, std::size_t cap, std::size_t elem,
              std::size_t align) {
  void* block = current_arena().allocate(2 * cap * elem, align);
  std::memcpy(block, data, size * elem);
  return block;
}

// A growing array whose first `N` elements live in the object itself: most
// texts are short and nest only a few groups deep, so they need no block of
// their own; longer ones continue in arena blocks. `T` is trivial, so the
// room is left uninitialised until it is used, and elements move as bytes.
template <class T, std::size_t N>
class Buffer {
 public:
  Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  void push_back(const T& value) { add() = value; }
  // Appends `[first, last)`, elements of another array.
  void append(const T* first, const T* last) {
    std::size_t n = static_cast<std::size_t>(last - first);
    if (n == 0) return;
    while (cap_ - size_ < n) grow();
    std::memcpy(data_ + size_, first, n * sizeof(T));
    size_ += n;
  }
  // The new last element, left as it was.
  T& add() {
    if (size_ == cap_) grow();
    return data_[size_++];
  }

 private:
  void grow() {
    data_ = static_cast<T*>(doubled(data_, size_, cap_, sizeof(T), alignof(T)));
    cap_ *= 2;
  }

  T room_[N];
  T* data_ = room_;
  std::size_t size_ = 0;
  std::size_t cap_ = N;
};

enum class ItemKind : std::uint8_t { Open, Close, Punct, Ident, Literal, End };

// What the printer knows of an item, one bit each.
enum ItemFlag : std::uint8_t {
  // A joint punctuation character.
  kJoint = 1,
  // An identifier that is a name that may be called or indexed (any
  // identifier but a keyword, the path keywords being names).
  kName = 2,
  // A `<` or `>` taken as a bracket of generic arguments.
  kGeneric = 4,
  // A `|` taken as the opening or closing bar of a closure (`|x| x + 1`).
  kBarOpen = 8,
  kBarClose = 16,
};

// One step of the flattened tree: a delimiter or a non-group token, its
// alternative looked up once. Invisible groups leave no delimiter items;
// their tokens stand inline. The last item is an `End` past the text, so
// that looking one item ahead needs no bounds check.
struct Item {
  // The token of a `Punct`, `Ident` or `Literal` item.
  const TokenTree* tree;
  ItemKind kind;
  // For `Open` and `Close`.
  Delimiter delim;
  // For `Punct`: the character.
  char ch;
  // What is known of the item, as `ItemFlag` bits.
  std::uint8_t flags;

  bool has(std::uint8_t flag) const { return (flags & flag) != 0; }
  // Sets `flag` when `on`; a flag once set stays set.
  void set(std::uint8_t flag, bool on) {
    if (on) flags = static_cast<std::uint8_t>(flags | flag);
  }
};

// `self`, `Self`, `super`, `crate`: keywords that stand where a name does.
bool is_path_keyword(const Ident& id) { return !id.raw && is_segment_keyword(id.text); }

// A name that may be called or indexed: any identifier but a keyword.
bool is_name(const Ident& id) { return id.raw || !is_keyword(id.text) || is_path_keyword(id); }

using Items = Buffer<Item, 48>;

// Appends an item of `kind` to `items`, every flag clear.
Item& add_item(Items& items, ItemKind kind, const TokenTree* tree) {
  Item& item = items.add();
  item.tree = tree;
  item.kind = kind;
  item.delim = Delimiter::None;
  item.ch = 0;
  item.flags = 0;
  return item;
}

// Appends the item of a token that is not a group.
void add_token_item(Items& items, const TokenTree& tree) {
  if (const Punct* p = tree.punct()) {
    Item& item = add_item(items, ItemKind::Punct, &tree);
    item.ch = p->ch;
    item.set(kJoint, p->joint());
  } else if (const Ident* id = tree.ident()) {
    add_item(items, ItemKind::Ident, &tree).set(kName, is_name(*id));
  } else {
    add_item(items, ItemKind::Literal, &tree);
  }
}

// Flattens a tree into `items` without recursion, so a deep tree cannot
// exhaust the stack.
void flatten(const TokenStream& tokens, Items& items) {
  struct Level {
    const TokenTree* next;
    const TokenTree* end;
    Delimiter delim;
  };
  // The open levels, the root first.
  Buffer<Level, 16> stack;
  stack.push_back(Level{tokens.begin(), tokens.end(), Delimiter::None});
  std::size_t depth = 1;
  while (depth > 0) {
    Level& top = stack[depth - 1];
    if (top.next == top.end) {
      Delimiter d = top.delim;
      bool is_root = depth == 1;
      --depth;
      if (!is_root && d != Delimiter::None) add_item(items, ItemKind::Close, nullptr).delim = d;
      continue;
    }
    const TokenTree& tree = *top.next++;
    const Group* g = tree.group();
    if (!g) {
      add_token_item(items, tree);
      continue;
    }
    // A closed level's entry is used again by the next one.
    Level level{g->stream().begin(), g->stream().end(), g->delimiter};
    if (depth == stack.size()) {
      stack.push_back(level);
    } else {
      stack[depth] = level;
    }
    ++depth;
    if (g->delimiter != Delimiter::None)
      add_item(items, ItemKind::Open, nullptr).delim = g->delimiter;
  }
  add_item(items, ItemKind::End, nullptr);
}

// Per group level: how many generic brackets are open, and whether a
// closure's parameter list is.
struct Level {
  int generic;
  bool bar;
};

// Where a printer stands after the items it printed: all it needs to go on.
struct PrinterState {
  // The items, and how many of them were printed (the rest were only read
  // ahead).
  List<Item> items;
  std::size_t printed;
  // The open levels, and the operator run.
  List<Level> levels;
  std::size_t depth;
  std::size_t run_start;
  bool run_unary;
  // The text so far.
  Text text;
};

// An operator of `n` characters (one to three, those after the `n`th 0) as
// one number: its length and its characters.
constexpr std::uint32_t operator_key(std::size_t n, char a, char b = 0, char c = 0) {
  return static_cast<std::uint32_t>(n) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(c));
}

class Printer {
 public:
  // `items` ends with its `End` item.
  explicit Printer(Items& items) : items_(items.data()), count_(items.size() - 1) {}

  // Opens the outermost level: the state before the first item.
  void begin() { open_level(); }
  // Prints the items `[from, to)` into `out`, `to` at most the count.
  void print(std::size_t from, std::size_t to, std::string& out);
  std::size_t count() const { return count_; }

  // Keeps the items and where the printing stands, `printed` items done,
  // in `state`; or goes on from such a state.
  void save(std::size_t printed, PrinterState& state) const;
  void restore(const PrinterState& state);

 private:
  bool is_punct(std::size_t i) const { return items_[i].kind == ItemKind::Punct; }
  bool punct_is(std::size_t i, char c) const { return is_punct(i) && items_[i].ch == c; }
  bool joint_punct(std::size_t i) const { return is_punct(i) && items_[i].has(kJoint); }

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

  // The items, which stay where they are while the printer runs.
  Item* items_;
  // The items before the `End` one.
  std::size_t count_;
  // The open levels are `levels_[0, depth_)`; a closed level's entry is used
  // again by the next one.
  Buffer<Level, 16> levels_;
  std::size_t depth_ = 0;
  std::size_t run_start_ = 0;
  bool run_unary_ = true;
};

// What an item gives depends on the items before it and on the next one
// only, so an item can be printed once its next one is known.
void Printer::print(std::size_t from, std::size_t to, std::string& out) {
  for (std::size_t i = from; i < to; ++i) {
    classify(i);
    if (i > 0 && space_before(i)) out.push_back(' ');
    write(items_[i], out);
    update(i);
  }
}

void Printer::save(std::size_t printed, PrinterState& state) const {
  state.items.extend(items_, items_ + count_);
  state.printed = printed;
  state.levels.extend(levels_.data(), levels_.data() + levels_.size());
  state.depth = depth_;
  state.run_start = run_start_;
  state.run_unary = run_unary_;
}

void Printer::restore(const PrinterState& state) {
  levels_.append(state.levels.begin(), state.levels.end());
  depth_ = state.depth;
  run_start_ = state.run_start;
  run_unary_ = state.run_unary;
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
  switch (it.kind) {
    case ItemKind::Close:
    case ItemKind::Literal:
      return true;
    case ItemKind::Ident:
      return it.has(kName);
    case ItemKind::Punct:
      return it.ch == '>' && it.has(kGeneric);
    default:
      return false;
  }
}

void Printer::classify(std::size_t i) {
  Item& it = items_[i];
  if (it.kind != ItemKind::Punct) return;
  if (it.ch == '<') {
    bool opens = !it.has(kJoint) || punct_is(i + 1, ':');
    bool after_operand_value =
        i > 0 && (items_[i - 1].kind == ItemKind::Close || items_[i - 1].kind == ItemKind::Literal);
    it.set(kGeneric, opens && !after_operand_value);
  } else if (it.ch == '>') {
    bool arrow =
        i > 0 && joint_punct(i - 1) && (items_[i - 1].ch == '-' || items_[i - 1].ch == '=');
    it.set(kGeneric, level().generic > 0 && !arrow);
  } else if (it.ch == '|') {
    // Not `||` or `|=`; a joint bar may open `|&x|`.
    bool operator_bar = it.has(kJoint) && (punct_is(i + 1, '|') || punct_is(i + 1, '='));
    bool joined = i > 0 && joint_punct(i - 1);
    if (operator_bar || joined) return;
    if (level().bar) {
      it.set(kBarClose, !it.has(kJoint));
    } else {
      it.set(kBarOpen, i == 0 || !ends_operand(i - 1));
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
  if (it.kind != ItemKind::Punct) return;
  if (i == 0 || !joint_punct(i - 1) || items_[i - 1].has(kBarOpen)) {
    run_start_ = i;
    run_unary_ = i == 0 || !ends_operand(i - 1);
  }
  if (it.has(kGeneric) && it.ch == '<') ++level().generic;
  if (it.has(kGeneric) && it.ch == '>') --level().generic;
  if (it.has(kBarOpen)) level().bar = true;
  if (it.has(kBarClose)) level().bar = false;
}

bool Printer::space_before(std::size_t i) const {
  const Item& a = items_[i - 1];
  const Item& b = items_[i];
  if (a.kind == ItemKind::Open) return a.delim == Delimiter::Brace && b.kind != ItemKind::Close;
  if (b.kind == ItemKind::Close) return b.delim == Delimiter::Brace;
  const bool pb = b.kind == ItemKind::Punct;
  if (a.kind == ItemKind::Punct) {
    if (a.has(kJoint)) return a.ch == '/' && pb && (b.ch == '/' || b.ch == '*');
    if (pb && b.ch != '\'') return true;
    return space_after_operator(i - 1, b);
  }
  const bool ia = a.kind == ItemKind::Ident;
  if (pb) {
    switch (b.ch) {
      case ',':
      case ';':
      case '?':
        return false;
      case '.':
        if (a.kind == ItemKind::Literal) {
          const Literal& la = *a.tree->literal();
          if (!la.text().empty() && la.text().back() == '.') return true;
          if (la.kind() == LitKind::Int && la.suffix().empty()) {
            // `1..` and `1.max` lex as the integer; `1.0` and `1.;` would not.
            if (b.has(kJoint)) return !punct_is(i + 1, '.');
            return items_[i + 1].kind != ItemKind::Ident;
          }
        }
        return false;
      case ':':
        if (b.has(kJoint) && punct_is(i + 1, ':')) {
          return !(ia && a.has(kName)) && a.kind != ItemKind::Close;
        }
        return false;
      case '!':
        return !ia;
      case '<':
      case '>':
        return !b.has(kGeneric);
      case '|':
        return !b.has(kBarClose);
      default:
        return true;
    }
  }
  if (b.kind == ItemKind::Open) {
    if (b.delim == Delimiter::Brace) return true;
    if (ia) {
      return !(a.has(kName) || (b.delim == Delimiter::Parenthesis && a.tree->ident()->is("fn")));
    }
    if (a.kind == ItemKind::Close) return a.delim == Delimiter::Brace;
    return true;
  }
  return true;
}

bool Printer::space_after_operator(std::size_t end, const Item& b) const {
  const Item& a = items_[end];
  char last = a.ch;
  if ((a.has(kGeneric) && last == '<') || a.has(kBarOpen)) return false;
  if (a.has(kGeneric) && last == '>')
    return !(b.kind == ItemKind::Open && b.delim == Delimiter::Parenthesis);
  // The operator's characters: how many, its first three and its last two.
  std::size_t n = 0;
  char head[3] = {0, 0, 0};
  char prev = 0;
  for (std::size_t k = run_start_; k <= end; ++k) {
    if (is_punct(k)) {
      char c = items_[k].ch;
      if (n < 3) head[n] = c;
      ++n;
      prev = k == end ? prev : c;
    }
  }
  // A whole operator of at most three characters, as one number; 0 for a
  // longer one.
  const std::uint32_t whole = n <= 3 ? operator_key(n, head[0], head[1], head[2]) : 0;
  if ((n >= 2 && prev == ':' && last == ':') || last == '.' ||
      whole == operator_key(3, '.', '.', '=')) {
    return false;
  }
  switch (whole) {
    case operator_key(1, '#'):
    case operator_key(2, '#', '!'):
    case operator_key(1, '$'):
    case operator_key(1, '~'):
    case operator_key(1, '\''):
      return false;
    case operator_key(1, '!'):
      return b.kind == ItemKind::Open && b.delim == Delimiter::Brace;
    case operator_key(1, '&'):
    case operator_key(2, '&', '&'):
    case operator_key(1, '*'):
    case operator_key(1, '-'):
    case operator_key(1, '?'):
      return !run_unary_;
    default:
      return true;
  }
}

void Printer::write(const Item& it, std::string& out) {
  switch (it.kind) {
    case ItemKind::Open:
    case ItemKind::Close:
      // By delimiter: parenthesis, brace, bracket.
      out.push_back((it.kind == ItemKind::Open ? "({[" : ")}]")[static_cast<int>(it.delim)]);
      return;
    case ItemKind::Punct:
      out.push_back(it.ch);
      return;
    case ItemKind::Ident: {
      const Ident& id = *it.tree->ident();
      if (id.raw) out.append("r#", 2);
      out.append(id.text.data(), id.text.size());
      return;
    }
    case ItemKind::Literal: {
      const Text& text = it.tree->literal()->text();
      out.append(text.data(), text.size());
      return;
    }
    case ItemKind::End:
      return;
  }
}

// A text that starts with `#!` and no `[` after it would be read as a shebang
// line and skipped, so such a text starts with a space instead (`#!x` from
// the tokens `#`, `!`, `x`).
void keep_from_shebang(std::string& text) {
  if (text.size() >= 2 && text[0] == '#' && text[1] == '!') {
    std::size_t next = text.find_first_not_of(' ', 2);
    if (next == std::string::npos || text[next] != '[') text.insert(0, 1, ' ');
  }
}

// Prints `tokens` into `out`, after the start that `from` holds (none: from
// the beginning). With `keep`, the last item is left unprinted and where
// the printer stands is kept there; else the text is finished.
void run(const PrinterState* from, const TokenStream& tokens, std::string& out,
         PrinterState* keep) {
  Items items;
  if (from) items.append(from->items.begin(), from->items.end());
  flatten(tokens, items);
  Printer printer(items);
  std::size_t first = 0;
  out.clear();
  if (from) {
    printer.restore(*from);
    first = from->printed;
    out.reserve(from->text.size() + (printer.count() - first) * 4);
    out.append(from->text.data(), from->text.size());
  } else {
    printer.begin();
    // A start is short and is copied once printed: it is left to grow.
    if (!keep) out.reserve(printer.count() * 4);
  }
  if (keep) {
    // How the last item is printed may depend on the token that follows it.
    std::size_t printed = printer.count() > first ? printer.count() - 1 : first;
    printer.print(first, printed, out);
    printer.save(printed, *keep);
    keep->text = Text(out);
    return;
  }
  printer.print(first, printer.count(), out);
  keep_from_shebang(out);
}

}  // namespace

std::string print(const TokenStream& tokens) {
  std::string text;
  run(nullptr, tokens, text, nullptr);
  return text;
}

PrintedStart::PrintedStart(const TokenStream& start) {
  PrinterState* state = arena_new<PrinterState>();
  std::string text;
  run(nullptr, start, text, state);
  state_ = state;
}

void print_to(const PrintedStart& start, const TokenStream& rest, std::string& out) {
  run(static_cast<const PrinterState*>(start.state_), rest, out, nullptr);
}

std::string print(const PrintedStart& start, const TokenStream& rest) {
  std::string text;
  print_to(start, rest, text);
  return text;
}

}  // namespace tarvex
