// The token builder, the text form of tokens and the answer checks the fuzz
// targets share.
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/lexer.h"
#include "platform/print.h"
#include "platform/token_equal.h"

namespace tarvex::fuzz {
namespace {

// Words the macros look for, keywords, and ordinary names.
constexpr const char* kWords[] = {
    "struct",
    "enum",
    "union",
    "pub",
    "crate",
    "in",
    "self",
    "super",
    "Self",
    "where",
    "for",
    "impl",
    "fn",
    "type",
    "as",
    "dyn",
    "const",
    "static",
    "mut",
    "unsafe",
    "extern",
    "use",
    "mod",
    "true",
    "false",
    "Option",
    "Vec",
    "Box",
    "String",
    "u8",
    "T",
    "U",
    "a",
    "_",
    "serde",
    "serde_as",
    "tarvex",
    "derive",
    "doc",
    "cfg_attr",
    "cfg",
    "default",
    "with",
    "skip_serializing_none",
    "serialize_always",
    "apply",
    "serialize_as",
    "deserialize_as",
    "skip_apply",
    "no_default",
    "DisplayFromStr",
    "Same",
    "As",
    "schemars",
    "borrow",
    "core",
    "std",
    "Deserialize",
    "Serialize",
    "SerializeDisplay",
    "DeserializeFromStr",
    "__private_consume_serde_as_attributes",
    "skip_serializing_if",
    "serde_with_no_such_thing",
    "ref",
    "macro_rules",
    "async",
    "gen",
    "try",
    "r",
    "b",
    "c",
    "br",
    "Fn",
    "FnMut",
    "PhantomData",
};

// Texts for raw identifiers, including ones no compiler accepts as raw.
constexpr const char* kRawWords[] = {
    "type", "self",  "crate",  "Self", "super", "_",  "a b",    "1",      "\u00FCber",
    "r#x",  "match", "Option", "-",    "\"",    "as", "\u200B", "struct", "serde_as",
};

// Literal texts: well-formed ones of every kind, negative numbers, garbage.
constexpr const char* kLiterals[] = {
    "-1",
    "-1.5",
    "-",
    "--1",
    "- 1",
    "garbage",
    "1u8",
    "0x_",
    "1e",
    "\"a\"",
    "\"Vec<u8>\"",
    "\"Option<_>\"",
    "\"_\"",
    "\"\"",
    "\"\\q\"",
    "\"unterminated",
    "r#\"x\"#",
    "b\"x\"",
    "'c'",
    "'ab'",
    "1.0",
    "1.",
    "c\"x\"",
    "\"::tarvex\"",
    "\"a\"suffix",
    "true",
    "'a",
    "0b102",
    "\"Vec<DisplayFromStr>\"",
    "\"{}\"",
    "\"\\u{110000}\"",
    "r\"x\"",
    "1_000i128",
    "\"x\"_",
    "\"Vec<(u8, _)>\"",
    "\"As::<_>\"",
    "\"Option<Vec<_>>\"",
    "\"[_; 2]\"",
    "\"fn(_) -> _\"",
    "\"&'a str\"",
    "0",
    "\"crate\"",
    "\"dyn Fn()\"",
    "\"<T as Tr>::X\"",
    "b'x'",
    "\"#\"",
    "\"\\\"\"",
    "\"a\\nb\"",
    "-0x1",
    "-'a'",
};

// Punctuation characters a driver may hand over.
constexpr char kPunct[] = "=<>!~+-*/%^&|@.,;:#$?'";

enum Op : std::uint8_t {
  // `kWords[u8]`.
  kWord,
  // `kRawWords[u8]` as a raw identifier.
  kRawWord,
  // `kPunct[u8 & 0x7f]`, joint when bit 7 is set.
  kPunctOp,
  // `kLiterals[u8]`.
  kLit,
  // A literal whose text is the next `u8 % 64` bytes.
  kLitText,
  // A group opens: delimiter `u8 % 4` (3 is invisible).
  kOpen,
  // The innermost group closes.
  kClose,
  // Groups open one inside the other, `u8` of them (250 and up: as deep as
  // allowed, or within 5 of it), each with delimiter `u8 % 4`.
  kDeep,
  // An identifier, raw when `u8` is odd, whose text is the next `u8 % 32` bytes.
  kIdentText,
  // The arguments are done: every open group closes; the item follows.
  kToItem,
  // The next `u16` bytes lexed as Rust and appended (nothing if they do not lex).
  kLex,
  // Tokens made from here on get span `u8`.
  kSpanOp,
  // The last token tree of the current group again, `u16 % 1024` more times
  // (a copy of a group costs all its tokens, as it would in a buffer).
  kRepeat,
  kOpCount,
};

// True for well-formed UTF-8; the driver never hands over anything else.
bool is_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t len = b0 < 0x80                  ? 1
                      : b0 >= 0xC2 && b0 <= 0xDF ? 2
                      : b0 >= 0xE0 && b0 <= 0xEF ? 3
                      : b0 >= 0xF0 && b0 <= 0xF4 ? 4
                                                 : 0;
    if (len == 0 || text.size() - i < len) return false;
    std::uint32_t cp = len == 1 ? b0 : len == 2 ? b0 & 0x1Fu : len == 3 ? b0 & 0x0Fu : b0 & 0x07u;
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0u) != 0x80u) return false;
      cp = (cp << 6) | (b & 0x3Fu);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += len;
  }
  return true;
}

template <class T, std::size_t N>
constexpr std::size_t count_of(const T (&)[N]) {
  return N;
}

// Makes the token trees of one input (arguments, then item) from ops.
class Builder {
 public:
  explicit Builder(ByteReader& in) : in_(in) { frames_.emplace_back(); }

  // Runs ops until the input ends or the item is done.
  void run(BuiltInput& out) {
    bool in_item = false;
    while (!in_.done()) {
      const std::uint8_t op = in_.u8() % kOpCount;
      if (op == kToItem && !in_item) {
        out.args = finish();
        in_item = true;
        continue;
      }
      step(static_cast<Op>(op));
    }
    (in_item ? out.item : out.args) = finish();
  }

 private:
  struct Frame {
    Delimiter delim = Delimiter::None;
    Span span = kCallSite;
    TokenStream tokens;
    // Tokens in this group so far, nested ones included, and in its last tree.
    std::size_t weight = 0;
    std::size_t last_weight = 0;
  };

  // Appends a token tree of `weight` tokens (a group counts everything in it).
  void push(TokenTree tt, std::size_t weight = 1) {
    if (total_ + weight > kMaxTokens) return;
    total_ += weight;
    frames_.back().weight += weight;
    frames_.back().last_weight = weight;
    frames_.back().tokens.push_back(std::move(tt));
  }

  void open(Delimiter d) {
    if (frames_.size() > kMaxBuiltDepth) return;
    Frame f;
    f.delim = d;
    f.span = span_;
    frames_.push_back(std::move(f));
  }

  void close() {
    if (frames_.size() == 1) return;
    Frame f = std::move(frames_.back());
    frames_.pop_back();
    // The group's tokens were counted as they came; only the group is new,
    // and it is always kept so that what was built stays inside it.
    ++total_;
    Frame& top = frames_.back();
    top.weight += f.weight + 1;
    top.last_weight = f.weight + 1;
    top.tokens.push_back(Group(f.delim, std::move(f.tokens), f.span));
  }

  TokenStream finish() {
    while (frames_.size() > 1) close();
    TokenStream out = std::move(frames_.back().tokens);
    frames_.back() = Frame();
    return out;
  }

  void step(Op op) {
    switch (op) {
      case kWord:
        push(Ident(kWords[in_.u8() % count_of(kWords)], span_));
        break;
      case kRawWord:
        push(Ident(kRawWords[in_.u8() % count_of(kRawWords)], span_, true));
        break;
      case kPunctOp: {
        const std::uint8_t b = in_.u8();
        const char c = kPunct[(b & 0x7f) % (sizeof kPunct - 1)];
        push(Punct(c, (b & 0x80) != 0 ? Spacing::Joint : Spacing::Alone, span_));
        break;
      }
      case kLit:
        push(Literal(kLiterals[in_.u8() % count_of(kLiterals)], span_));
        break;
      case kLitText: {
        std::string_view text = in_.text(in_.u8() % 64);
        if (!text.empty() && is_utf8(text)) push(Literal(std::string(text), span_));
        break;
      }
      case kOpen:
        open(static_cast<Delimiter>(in_.u8() % 4));
        break;
      case kClose:
        close();
        break;
      case kDeep: {
        // Mostly a few levels; the top values reach the deepest tree allowed.
        const std::uint8_t b = in_.u8();
        const std::size_t n = b < 250 ? b : kMaxBuiltDepth - (255 - b);
        const auto d = static_cast<Delimiter>(in_.u8() % 4);
        for (std::size_t i = 0; i < n && frames_.size() <= kMaxBuiltDepth; ++i) open(d);
        break;
      }
      case kIdentText: {
        const std::uint8_t flags = in_.u8();
        std::string_view text = in_.text(in_.u8() % 32);
        if (!text.empty() && is_utf8(text)) push(Ident(std::string(text), span_, (flags & 1) != 0));
        break;
      }
      case kToItem:
        break;
      case kLex: {
        std::string_view text = in_.text(in_.u16());
        Result<TokenStream> lexed = lex_in_span(text, span_);
        if (lexed.ok()) {
          for (TokenTree& tt : *lexed) push(std::move(tt));
        }
        break;
      }
      case kSpanOp:
        span_ = in_.u8();
        break;
      case kRepeat: {
        std::size_t n = in_.u16() % 1024;
        Frame& top = frames_.back();
        if (top.tokens.empty()) break;
        const TokenTree last = top.tokens.back();
        const std::size_t weight = top.last_weight;
        for (std::size_t i = 0; i < n; ++i) push(last, weight);
        break;
      }
      case kOpCount:
        break;
    }
  }

  // Keeps one input's size, and so one run's time, in bounds.
  static constexpr std::size_t kMaxTokens = 1 << 13;

  ByteReader& in_;
  std::vector<Frame> frames_;
  Span span_ = 1;
  std::size_t total_ = 0;
};

void put_u16(std::vector<std::uint8_t>& out, std::size_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

// Appends kLex ops for `text`, in chunks that end at a line break where one
// is near, so each chunk is likely to lex on its own.
void put_lex(std::vector<std::uint8_t>& out, std::string_view text) {
  while (!text.empty()) {
    std::size_t n = text.size() <= 0xffff ? text.size() : text.rfind('\n', 0xffff);
    if (n == std::string_view::npos || n == 0) n = 0xffff;
    out.push_back(kLex);
    put_u16(out, n);
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    text.remove_prefix(n);
  }
}

bool is_valid_literal_text(std::string_view text) {
  if (Literal(text).kind() != LitKind::Invalid) return true;
  if (text.size() < 2 || text[0] != '-') return false;
  LitKind k = Literal(text.substr(1)).kind();
  return k == LitKind::Int || k == LitKind::Float;
}

bool is_valid_ident(const Ident& id) {
  if (id.text.empty() || !is_utf8(id.text)) return false;
  Result<TokenStream> back = lex_in_span(id.written(), kCallSite);
  if (!back.ok() || back->size() != 1) return false;
  const Ident* b = (*back)[0].ident();
  return b != nullptr && b->text == id.text && b->raw == id.raw;
}

}  // namespace

std::string_view ByteReader::text(std::size_t n) {
  if (n > remaining()) n = remaining();
  std::string_view out(reinterpret_cast<const char*>(data_ + pos_), n);
  pos_ += n;
  return out;
}

TextInput split_text(const std::uint8_t* data, std::size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  std::size_t nul = all.find('\0');
  if (nul == std::string_view::npos) return TextInput{std::string_view(), all};
  return TextInput{all.substr(0, nul), all.substr(nul + 1)};
}

BuiltInput build_tokens(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  BuiltInput out;
  Builder(in).run(out);
  return out;
}

std::vector<std::uint8_t> builder_program(std::string_view args, std::string_view item) {
  std::vector<std::uint8_t> out;
  put_lex(out, args);
  out.push_back(kToItem);
  put_lex(out, item);
  return out;
}

TokenStream text_form(const TokenStream& tokens) {
  struct Level {
    const TokenStream* stream;
    std::size_t next;
    // True when this level opened a frame (a visible group or the root).
    bool frame;
  };
  struct Frame {
    Delimiter delim;
    TokenStream tokens;
  };
  // Spacing shows in text only before punctuation other than a lifetime's
  // quote (`<'a` lexes with `<` alone); `'` before a name is the joint quote
  // of a lifetime.
  auto fix_spacing = [](TokenStream& ts) {
    for (std::size_t i = 0; i < ts.size(); ++i) {
      const Punct* p = ts[i].punct();
      if (p == nullptr) continue;
      const Punct* next = i + 1 < ts.size() ? ts[i + 1].punct() : nullptr;
      const bool next_punct = next != nullptr && next->ch != '\'';
      const bool lifetime = p->ch == '\'' && i + 1 < ts.size() && ts[i + 1].ident() != nullptr;
      Punct q = *p;
      if (lifetime) {
        q.spacing = Spacing::Joint;
      } else if (!next_punct) {
        q.spacing = Spacing::Alone;
      }
      ts[i] = q;
    }
  };
  std::vector<Level> levels{{&tokens, 0, true}};
  std::vector<Frame> frames(1, Frame{Delimiter::None, {}});
  while (!levels.empty()) {
    Level& top = levels.back();
    if (top.next == top.stream->size()) {
      const bool frame = top.frame;
      levels.pop_back();
      if (frame && !levels.empty()) {
        Frame done = std::move(frames.back());
        frames.pop_back();
        fix_spacing(done.tokens);
        frames.back().tokens.push_back(Group(done.delim, std::move(done.tokens)));
      }
      continue;
    }
    const TokenTree& tt = (*top.stream)[top.next++];
    if (const Group* g = tt.group()) {
      const bool visible = g->delimiter != Delimiter::None;
      if (visible) frames.push_back(Frame{g->delimiter, {}});
      levels.push_back(Level{&g->stream(), 0, visible});
      continue;
    }
    const Literal* lit = tt.literal();
    if (lit != nullptr && lit->text().size() > 1 && lit->text()[0] == '-') {
      frames.back().tokens.push_back(Punct('-'));
      frames.back().tokens.push_back(Literal(lit->text().substr(1)));
      continue;
    }
    // A carriage return may stand in a string where an escaped line end
    // skips whitespace (`"a\<LF><CR><LF>b"`); read back as text, its `\r\n`
    // becomes a line end, as the compiler reads source.
    if (lit != nullptr && lit->text().find("\r\n") != std::string::npos) {
      std::string text;
      for (std::size_t i = 0; i < lit->text().size(); ++i) {
        if (lit->text().view().compare(i, 2, "\r\n") != 0) text.push_back(lit->text()[i]);
      }
      frames.back().tokens.push_back(Literal(std::move(text)));
      continue;
    }
    frames.back().tokens.push_back(tt);
  }
  fix_spacing(frames.front().tokens);
  return std::move(frames.front().tokens);
}

std::string check_answer_tokens(const TokenStream& tokens, std::uint32_t span_count) {
  std::vector<std::pair<const TokenStream*, std::size_t>> stack{{&tokens, 0}};
  while (!stack.empty()) {
    auto& [stream, next] = stack.back();
    if (next == stream->size()) {
      stack.pop_back();
      continue;
    }
    const TokenTree& tt = (*stream)[next++];
    const Span span = tt.span();
    if (span != kCallSite && span >= span_count) {
      return "span handle " + std::to_string(span) + " out of range";
    }
    if (const Group* g = tt.group()) {
      if (stack.size() > kMaxAnswerDepth) return "groups nested too deep";
      stack.emplace_back(&g->stream(), 0);
    } else if (const Ident* id = tt.ident()) {
      if (!is_valid_ident(*id)) return "an invalid identifier `" + id->written() + "`";
    } else if (const Punct* p = tt.punct()) {
      if (p->ch == 0 || std::string_view(kPunct).find(p->ch) == std::string_view::npos) {
        return "a bad punctuation character";
      }
    } else if (const Literal* lit = tt.literal()) {
      if (!is_valid_literal_text(lit->text())) return "an invalid literal `" + lit->text() + "`";
    }
  }
  return std::string();
}

std::string check_compact_answer(const std::uint8_t* data, std::size_t size,
                                 std::uint32_t span_count, const TokenStream& args,
                                 const TokenStream& item, bridge::ReadAnswer* read,
                                 bool check_tokens, std::uint32_t reads) {
  Result<bridge::ReadAnswer> answer =
      bridge::read_answer(data, size, span_count, args, item, reads);
  if (!answer.ok()) return "a malformed compact answer: " + answer.error().first().text;
  std::string problem =
      check_tokens ? check_answer_tokens(answer->expansion.tokens, span_count) : std::string();
  if (read != nullptr) *read = std::move(answer).value();
  return problem;
}

bool encodable(const TokenStream& tokens) { return bridge::encode(tokens, UINT32_MAX).ok(); }

std::string check_answered(MacroId id, const TokenStream& out, std::uint32_t span_count) {
  Result<std::vector<std::uint8_t>> bytes = bridge::encode_compact(out, {}, UINT32_MAX);
  if (!bytes.ok()) {
    return std::string(macro_name(id)) +
           " made a token no driver can rebuild: " + bytes.error().first().text + "\n" + print(out);
  }
  bridge::ReadAnswer read;
  const TokenStream none;
  std::string problem =
      check_compact_answer(bytes->data(), bytes->size(), UINT32_MAX, none, none, &read);
  if (problem.empty()) problem = check_answer_tokens(read.expansion.tokens, span_count);
  if (!problem.empty()) return "the encoder wrote " + problem;
  if (!identical_tokens(read.expansion.tokens, out, false)) {
    return "the encoder wrote other tokens than " + print(out);
  }
  return std::string();
}

void check_expansion(MacroId id, const TokenStream& out, std::uint32_t span_count) {
  const std::string problem = check_answered(id, out, span_count);
  if (!problem.empty()) fail(problem);
  const std::string text = print(out);
  Result<TokenStream> back = lex_in_span(text, kCallSite);
  if (!back.ok()) {
    fail(std::string("the text form of ") + macro_name(id) + "'s answer does not lex (" +
         back.error().first().text + "):\n" + text);
  }
  if (!tokens_equal(text_form(out), *back, true)) {
    fail(std::string("the text form of ") + macro_name(id) + "'s answer lexes to other tokens:\n" +
         text + "\nlexes back as:\n" + print(*back));
  }
}

const char* macro_name(MacroId id) {
  switch (id) {
    case MacroId::SkipSerializingNone:
      return "skip_serializing_none";
    case MacroId::SerdeAs:
      return "serde_as";
    case MacroId::DeserializeFromStr:
      return "deserialize_fromstr";
    case MacroId::SerializeDisplay:
      return "serialize_display";
    case MacroId::ConsumeSerdeAsAttributes:
      return "consume_serde_as_attributes";
    case MacroId::Apply:
      return "apply";
  }
  return "unknown";
}

void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace tarvex::fuzz
