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
  T& back() { return data_[size_ - 1]; }
  void pop_back() { --size_; }
  void push_back(const T& value) { add() = value; }
  // Appends `[first, last)`, elements of another array.
  void append(const T* first, const T* last) {
    std::size_t n = static_cast<std::size_t>(last - first);
    if (n == 0) return;
    while (cap_ - size_ < n) grow();
    std::memcpy(data_ + size_, first, n * sizeof(T));
    size_ += n;
  }
  // Room for `n` more elements: where the next one goes. `commit` then
  // takes the elements written there.
  T* room(std::size_t n) {
    while (cap_ - size_ < n) grow();
    return data_ + size_;
  }
  void commit(const T* end) { size_ = static_cast<std::size_t>(end - data_); }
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
  // A `<` or `>` taken as a bracket of generic arguments.
  kGeneric = 2,
  // A `|` taken as the opening or closing bar of a closure (`|x| x + 1`).
  kBarOpen = 4,
  kBarClose = 8,
};

// One step of the flattened tree: a delimiter or a non-group token, its
// alternative looked up once. Invisible groups leave no delimiter items;
// their tokens stand inline. The last item is an `End` past the text, so
// that looking one item ahead needs no bounds check.
struct Item {
  // The `Ident` of an identifier item, the `Literal` of a literal one.
  const void* token;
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
  // Punctuation: the character `c`; joint to the next.
  bool is_punct(char c) const { return kind == ItemKind::Punct && ch == c; }
  bool is_joint_punct() const { return kind == ItemKind::Punct && has(kJoint); }
  const Ident& ident() const { return *static_cast<const Ident*>(token); }
  const Literal& literal() const { return *static_cast<const Literal*>(token); }
};

// `self`, `Self`, `super`, `crate`: keywords that stand where a name does.
bool is_path_keyword(const Ident& id) { return !id.raw && is_segment_keyword(id.text); }

// A name that may be called or indexed: any identifier but a keyword, the
// path keywords being names.
bool is_name(const Ident& id) { return id.raw || !is_keyword(id.text) || is_path_keyword(id); }

// Ends an operand: after it, `-`, `&`, `*` and `?` are binary or postfix.
bool ends_operand(const Item& it) {
  switch (it.kind) {
    case ItemKind::Close:
    case ItemKind::Literal:
      return true;
    case ItemKind::Ident:
      return is_name(it.ident());
    case ItemKind::Punct:
      return it.ch == '>' && it.has(kGeneric);
    default:
      return false;
  }
}

using Items = Buffer<Item, 48>;

// Flattens a tree, then `more`'s when given, into `items` without
// recursion, so a deep tree cannot exhaust the stack. Gives the most
// characters the items print as, a space before each included.
std::size_t flatten(const TokenStream& tokens, const TokenStream* more, Items& items) {
  // Where each level around the one being read goes on after its group.
  struct Outer {
    const TokenTree* next;
    const TokenTree* end;
    Delimiter delim;
  };
  Buffer<Outer, 16> outer;
  const TokenTree* next = tokens.begin();
  const TokenTree* end = tokens.end();
  Delimiter delim = Delimiter::None;
  // Each level makes room for its tokens, its close and the `End` item.
  Item* out = items.room(tokens.size() + 2);
  std::size_t chars = 0;
  for (;;) {
    if (next == end) {
      // The root level is no group: its delimiter is `None`.
      if (delim != Delimiter::None) *out++ = Item{nullptr, ItemKind::Close, delim, 0, 0};
      // A group's two delimiters, each with a space.
      chars += 4;
      if (outer.size() == 0) {
        if (more == nullptr) break;
        // The root level goes on with the second tree.
        items.commit(out);
        next = more->begin();
        end = more->end();
        more = nullptr;
        out = items.room(static_cast<std::size_t>(end - next) + 2);
        continue;
      }
      const Outer& up = outer.back();
      next = up.next;
      end = up.end;
      delim = up.delim;
      outer.pop_back();
      items.commit(out);
      out = items.room(static_cast<std::size_t>(end - next) + 2);
      continue;
    }
    const TokenTree& tree = *next++;
    if (const Punct* p = tree.punct()) {
      *out++ = Item{nullptr, ItemKind::Punct, Delimiter::None, p->ch,
                    static_cast<std::uint8_t>(p->joint() ? kJoint : 0)};
      chars += 2;
    } else if (const Ident* id = tree.ident()) {
      *out++ = Item{id, ItemKind::Ident, Delimiter::None, 0, 0};
      chars += id->text.size() + 3;
    } else if (const Literal* lit = tree.literal()) {
      *out++ = Item{lit, ItemKind::Literal, Delimiter::None, 0, 0};
      chars += lit->text().size() + 1;
    } else {
      const Group* g = tree.group();
      outer.push_back(Outer{next, end, delim});
      next = g->stream().begin();
      end = g->stream().end();
      delim = g->delimiter;
      if (delim != Delimiter::None) *out++ = Item{nullptr, ItemKind::Open, delim, 0, 0};
      items.commit(out);
      out = items.room(g->stream().size() + 2);
    }
  }
  *out++ = Item{nullptr, ItemKind::End, Delimiter::None, 0, 0};
  items.commit(out);
  return chars;
}

// Per group level: how many generic brackets are open, and whether a
// closure's parameter list is.
struct Level {
  int generic;
  bool bar;
};

// An operator of `n` characters (one to three, those after the `n`th 0) as
// one number: its length and its characters.
constexpr std::uint32_t operator_key(std::size_t n, char a, char b = 0, char c = 0) {
  return static_cast<std::uint32_t>(n) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(c));
}

// The operator that the punctuation printed last belongs to: a run of
// punctuation characters, each but the last joint to the next.
struct Run {
  // The operator as `operator_key` gives it while it has at most three
  // characters, 0 once it is longer.
  std::uint32_t key;
  // The character before the last one, 0 for a one-character operator.
  char prev;
  // The item before the operator (an `End` item at the start of the text):
  // whether it ends an operand says whether a `-`, `&`, `*` or `?` is unary.
  Item before;
};

// Where a printer stands after the items it printed: all it needs to go on.
struct PrinterState {
  // The last printed item and the one after it, read ahead but not printed
  // (fewer at the start of a text).
  Item tail[2];
  std::size_t tail_size;
  // The open levels around the innermost one, the innermost one, and the
  // operator printed last.
  List<Level> outer;
  Level level;
  Run run;
  // The text so far, and room enough for the unprinted item.
  Text text;
  std::size_t room;
};

// Copies `text` to `out`; gives the end of the copy.
char* copy_text(const Text& text, char* out) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

class Printer {
 public:
  // `items` ends with its `End` item.
  explicit Printer(Items& items) : items_(items.data()), count_(items.size() - 1) {}

  // Opens the outermost level: the state before the first item.
  void begin() { level_ = Level{0, false}; }
  // Prints the items `[from, to)` at `out`, `to` at most the count; gives
  // the end of what it wrote.
  char* print(std::size_t from, std::size_t to, char* out);
  std::size_t count() const { return count_; }

  // Keeps where the printing stands, `printed` items done, in `state`; or
  // goes on from such a state.
  void save(std::size_t printed, PrinterState& state) const;
  void restore(const PrinterState& state);

 private:
  void open_level();
  void close_level();

  // The item steps below take the item where it stands among the others,
  // which they look at around it; `first` when no item stands before it.

  // Marks `<` and `>` that bracket generic arguments: `Vec<T>`, `::<T>`,
  // `<T as Tr>`, but not `1 < 2` or the `>` of `->` and `=>`.
  void classify(Item* at, bool first);

  // Tracks operator runs, open generic brackets and closure bars.
  void track_punct(const Item* at, bool first);

  // Whether a space goes between the item before `at` and `at`.
  bool space_before(const Item* at) const;

  // After an operator (ending with the alone punctuation `a`), before a
  // word, literal, group or lifetime.
  bool space_after_operator(const Item& a, const Item& b) const;

  // The items, which stay where they are while the printer runs.
  Item* items_;
  // The items before the `End` one.
  std::size_t count_;
  // The innermost open level, and those around it, the outermost first.
  Level level_{};
  Buffer<Level, 16> outer_;
  Run run_{};
};

// What an item gives depends on the items before it and on the next one
// only, so an item can be printed once its next one is known.
char* Printer::print(std::size_t from, std::size_t to, char* out) {
  Item* const head = items_;
  Item* const stop = items_ + to;
  for (Item* at = items_ + from; at != stop; ++at) {
    const Item& it = *at;
    // The text's first item, with none before it.
    const bool first = at == head;
    if (it.kind == ItemKind::Punct) classify(at, first);
    if (!first && space_before(at)) *out++ = ' ';
    switch (it.kind) {
      case ItemKind::Open:
        *out++ = "({["[static_cast<int>(it.delim)];
        open_level();
        break;
      case ItemKind::Close:
        *out++ = ")}]"[static_cast<int>(it.delim)];
        close_level();
        break;
      case ItemKind::Punct:
        *out++ = it.ch;
        track_punct(at, first);
        break;
      case ItemKind::Ident:
        if (it.ident().raw) {
          out[0] = 'r';
          out[1] = '#';
          out += 2;
        }
        out = copy_text(it.ident().text, out);
        break;
      case ItemKind::Literal:
        out = copy_text(it.literal().text(), out);
        break;
      case ItemKind::End:
        break;
    }
  }
  return out;
}

void Printer::save(std::size_t printed, PrinterState& state) const {
  // What follows the start looks back at two items at most.
  std::size_t first = printed > 0 ? printed - 1 : 0;
  state.tail_size = count_ - first;
  std::memcpy(state.tail, items_ + first, state.tail_size * sizeof(Item));
  state.outer.extend(outer_.data(), outer_.data() + outer_.size());
  state.level = level_;
  state.run = run_;
}

void Printer::restore(const PrinterState& state) {
  outer_.append(state.outer.begin(), state.outer.end());
  level_ = state.level;
  run_ = state.run;
}

void Printer::open_level() {
  outer_.push_back(level_);
  level_ = Level{0, false};
}

// The outermost level stays open: a stray close leaves it.
void Printer::close_level() {
  if (outer_.size() == 0) return;
  level_ = outer_.back();
  outer_.pop_back();
}

void Printer::classify(Item* at, bool first) {
  Item& it = *at;
  if (it.ch == '<') {
    bool opens = !it.has(kJoint) || at[1].is_punct(':');
    bool after_operand_value =
        !first && (at[-1].kind == ItemKind::Close || at[-1].kind == ItemKind::Literal);
    it.set(kGeneric, opens && !after_operand_value);
  } else if (it.ch == '>') {
    bool arrow = !first && at[-1].is_joint_punct() && (at[-1].ch == '-' || at[-1].ch == '=');
    it.set(kGeneric, level_.generic > 0 && !arrow);
  } else if (it.ch == '|') {
    // Not `||` or `|=`; a joint bar may open `|&x|`.
    bool operator_bar = it.has(kJoint) && (at[1].is_punct('|') || at[1].is_punct('='));
    bool joined = !first && at[-1].is_joint_punct();
    if (operator_bar || joined) return;
    if (level_.bar) {
      it.set(kBarClose, !it.has(kJoint));
    } else {
      it.set(kBarOpen, first || !ends_operand(at[-1]));
    }
  }
}

void Printer::track_punct(const Item* at, bool first) {
  const Item& it = *at;
  if (first || !at[-1].is_joint_punct() || at[-1].has(kBarOpen)) {
    run_.key = operator_key(1, it.ch);
    run_.prev = 0;
    if (first) {
      run_.before = Item{nullptr, ItemKind::End, Delimiter::None, 0, 0};
    } else {
      run_.before = at[-1];
    }
  } else {
    // The operator grows by one character.
    std::uint32_t n = run_.key >> 24;
    if (n == 0 || n == 3) {
      run_.key = 0;
    } else {
      run_.key = (run_.key + (1u << 24)) |
                 static_cast<std::uint32_t>(static_cast<unsigned char>(it.ch)) << (16 - 8 * n);
    }
    run_.prev = at[-1].ch;
  }
  if (it.has(kGeneric) && it.ch == '<') ++level_.generic;
  if (it.has(kGeneric) && it.ch == '>') --level_.generic;
  if (it.has(kBarOpen)) level_.bar = true;
  if (it.has(kBarClose)) level_.bar = false;
}

bool Printer::space_before(const Item* at) const {
  const Item& a = at[-1];
  const Item& b = *at;
  if (a.kind == ItemKind::Open) return a.delim == Delimiter::Brace && b.kind != ItemKind::Close;
  if (b.kind == ItemKind::Close) return b.delim == Delimiter::Brace;
  const bool pb = b.kind == ItemKind::Punct;
  if (a.kind == ItemKind::Punct) {
    if (a.has(kJoint)) return a.ch == '/' && pb && (b.ch == '/' || b.ch == '*');
    if (pb && b.ch != '\'') return true;
    return space_after_operator(a, b);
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
          const Literal& la = a.literal();
          if (!la.text().empty() && la.text().back() == '.') return true;
          if (la.kind() == LitKind::Int && la.suffix().empty()) {
            // `1..` and `1.max` lex as the integer; `1.0` and `1.;` would not.
            if (b.has(kJoint)) return !at[1].is_punct('.');
            return at[1].kind != ItemKind::Ident;
          }
        }
        return false;
      case ':':
        if (b.has(kJoint) && at[1].is_punct(':')) {
          return !(ia && is_name(a.ident())) && a.kind != ItemKind::Close;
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
      return !(is_name(a.ident()) || (b.delim == Delimiter::Parenthesis && a.ident().is("fn")));
    }
    if (a.kind == ItemKind::Close) return a.delim == Delimiter::Brace;
    return true;
  }
  return true;
}

bool Printer::space_after_operator(const Item& a, const Item& b) const {
  char last = a.ch;
  if ((a.has(kGeneric) && last == '<') || a.has(kBarOpen)) return false;
  if (a.has(kGeneric) && last == '>')
    return !(b.kind == ItemKind::Open && b.delim == Delimiter::Parenthesis);
  const std::uint32_t whole = run_.key;
  if ((run_.prev == ':' && last == ':') || last == '.' || whole == operator_key(3, '.', '.', '=')) {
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
      // Binary after an operand, unary elsewhere.
      return ends_operand(run_.before);
    default:
      return true;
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

// Prints `tokens`, then `more`'s when given, into `out`, after the start
// that `from` holds (none: from the beginning). With `keep`, the last item
// is left unprinted and where the printer stands is kept there; else the
// text is finished.
void run(const PrinterState* from, const TokenStream& tokens, const TokenStream* more,
         std::string& out, PrinterState* keep) {
  Items items;
  std::size_t first = 0;
  std::size_t base = 0;
  if (from) {
    items.append(from->tail, from->tail + from->tail_size);
    // The tail's first item was printed when it has a second.
    first = from->tail_size == 2 ? 1 : 0;
    base = from->text.size();
  }
  const std::size_t most = base + (from ? from->room : 0) + flatten(tokens, more, items);
  Printer printer(items);
  if (from) {
    printer.restore(*from);
  } else {
    printer.begin();
  }
  // The text is written at room for the longest one the items can give: on
  // the stack when that is short, as most are.
  char short_room[256];
  std::string long_room;
  char* text = short_room;
  if (most > sizeof(short_room)) {
    long_room.resize(most);
    text = &long_room[0];
  }
  if (base > 0) std::memcpy(text, from->text.data(), base);
  std::size_t to = printer.count();
  // How the last item is printed may depend on the token that follows it.
  if (keep && to > first) --to;
  const std::size_t size = static_cast<std::size_t>(printer.print(first, to, text + base) - text);
  out.clear();
  out.append(text, size);
  if (keep) {
    printer.save(to, *keep);
    keep->text = Text(out);
    keep->room = most - out.size();
    return;
  }
  keep_from_shebang(out);
}

}  // namespace

std::string print(const TokenStream& tokens) {
  std::string text;
  run(nullptr, tokens, nullptr, text, nullptr);
  return text;
}

PrintedStart::PrintedStart(const TokenStream& start) {
  PrinterState* state = arena_new<PrinterState>();
  std::string text;
  run(nullptr, start, nullptr, text, state);
  state_ = state;
}

void print_to(const PrintedStart& start, const TokenStream& rest, std::string& out) {
  run(static_cast<const PrinterState*>(start.state_), rest, nullptr, out, nullptr);
}

void print_to(const PrintedStart& start, const TokenStream& rest, const TokenStream& tail,
              std::string& out) {
  run(static_cast<const PrinterState*>(start.state_), rest, &tail, out, nullptr);
}

std::string print(const PrintedStart& start, const TokenStream& rest) {
  std::string text;
  print_to(start, rest, text);
  return text;
}

}  // namespace tarvex
