// Field rewriting for `#[serde_as]`: the key rename, the checks, and the
// `with`, `borrow` and `default` annotations.
#include "lib/serde_as/field_rewrite.h"

#include <cstring>
#include <string>
#include <utility>

#include "diagnostics/diagnostics.h"
#include "lib/serde_as/replace_infer.h"
#include "lib/walkers.h"
#include "platform/print.h"
#include "platform/quote.h"
#include "utils/attributes.h"

namespace tarvex {
namespace {

// The identifiers and tokens of the annotations, made once, every token at
// the call site.
struct Words {
  Path serde;
  Ident borrow_cow;
  // The keys of the `with` annotations, by `Direction`.
  Ident with[3];
  TokenStream borrow;
  TokenStream default_;
  // The template's own tokens around the holes of `#krate::As::<#ty>` and of
  // its `::deserialize` and `::serialize` forms, by `Direction`: `::As::<`
  // before the type, `>` (and the function's name) after it.
  TokenStream head;
  TokenStream tail[3];
};

// A list of its own holding `[first, last)`: the one copy for the template
// halves and the renamed attributes. Tokens are trivially copyable, so the
// block is copied at once.
TokenStream tokens_between(const TokenTree* first, const TokenTree* last) {
  TokenStream out;
  std::size_t n = static_cast<std::size_t>(last - first);
  if (n == 0) return out;
  std::memcpy(static_cast<void*>(out.append_slots(n)), first, n * sizeof(TokenTree));
  return out;
}

// `tokens` in a block of their own, to be changed in place.
TokenStream own_copy(const TokenStream& tokens) {
  return tokens_between(tokens.begin(), tokens.end());
}

const Words& words() {
  static const Words kWords = made_permanent([] {
    Words w{attribute_path(Ident("serde")),
            Ident("BorrowCow"),
            {Ident("with"), Ident("deserialize_with"), Ident("serialize_with")},
            quote_text("borrow"),
            quote_text("default"),
            {},
            {}};
    const char* texts[] = {"#krate::As::<#ty>", "#krate::As::<#ty>::deserialize",
                           "#krate::As::<#ty>::serialize"};
    for (std::size_t d = 0; d < 3; ++d) {
      // With no values the holes leave nothing, so the tokens up to the
      // `<` are the head and the rest the tail.
      TokenStream tokens = Template(texts[d]).expand({});
      std::size_t open = 0;
      while (open < tokens.size() && !(tokens[open].punct() && tokens[open].punct()->ch == '<')) {
        ++open;
      }
      w.head = tokens_between(tokens.begin(), tokens.begin() + open + 1);
      w.tail[d] = tokens_between(tokens.begin() + open + 1, tokens.end());
    }
    return w;
  });
  return kWords;
}

// A plain `as`, compared without a call for so short a word.
bool is_as_key(const Ident& id) {
  return !id.raw && id.text.size() == 2 && id.text[0] == 'a' && id.text[1] == 's';
}

// `tokens` with the top-level `as` identifiers renamed, and those of the
// invisible groups in it (an item that came as a `$m:meta`), into `out`, a
// list of its own: the input's tokens are shared and never changed. False,
// with nothing copied, when there was none.
bool rename_as_in(const TokenStream& tokens, TokenStream& out) {
  bool changed = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenTree& tt = tokens[i];
    if (const Ident* id = tt.ident()) {
      if (!is_as_key(*id)) continue;
      if (!changed) out = own_copy(tokens);
      changed = true;
      // The copy's own identifier, made raw in place.
      get_if<Ident>(&out[i])->raw = true;
    } else if (const Group* g = tt.group(); g && g->delimiter == Delimiter::None) {
      TokenStream inner;
      if (!rename_as_in(g->stream(), inner)) continue;
      if (!changed) out = own_copy(tokens);
      changed = true;
      out[i] = Group(Delimiter::None, inner, g->span);
    }
  }
  return changed;
}

// `(as = "A", x(as))` gives `(r#as = "A", x(as))`: only top-level `as`
// identifiers are renamed, each keeping its span.
void rename_as_keys(Attribute& attr) {
  MetaList* list = get_if<MetaList>(&attr.meta);
  if (!list) return;
  TokenStream renamed;
  if (!rename_as_in(list->group.stream(), renamed)) return;
  list->group = Group(list->group.delimiter, renamed, list->group.span);
}

// `{crate}::Same`: the companion path, then `::` and `Same` at the call site.
Type same_type(const Path& crate_path) {
  Type ty{TypePath()};
  Path& path = get_if<TypePath>(&ty)->path;
  path = crate_path;
  path.segments.seps.push_back(Punct2{Punct(':', Spacing::Joint), Punct(':', Spacing::Alone)});
  path.segments.items.emplace_back().ident = Ident("Same");
  return ty;
}

// Which adapter function the `with` string names.
enum class Direction { Both, Deserialize, Serialize };

// The companion path's tokens and the `::As::<` after them, printed once
// for every field's adapter text.
PrintedStart adapter_start(const Path& crate_path) {
  TokenStream tokens = tokens_of(crate_path);
  append_tokens(tokens, words().head);
  return PrintedStart(tokens);
}

// The text of `{crate}::As::<{R}>`, `..::deserialize` or `..::serialize`
// into `out`, `start` being the printed `{crate}::As::<`: the template filled
// in place. `lexed`, when not empty, holds tokens that print as `replaced`
// does, and is printed in its stead.
void adapter_text(const PrintedStart& start, const Type& replaced, const TokenStream& lexed,
                  Direction direction, std::string& out) {
  const TokenStream& tail = words().tail[static_cast<int>(direction)];
  if (!lexed.empty()) return print_to(start, lexed, tail, out);
  TokenStream tokens;
  tokens.reserve(8);
  to_tokens(replaced, tokens);
  print_to(start, tokens, tail, out);
}

// The messages of the checks, in order, into `texts`; their number (none when
// the options fit together).
std::size_t check_options(const SerdeAsOptions& as_options, const SerdeOptions& serde_options,
                          std::string_view* texts) {
  // Nothing else can be wrong with options that set nothing.
  if (!as_options.has_any_set()) return texts[0] = text::kEmptySerdeAs, 1;
  std::size_t n = 0;
  if (serde_options.has_any_set()) texts[n++] = text::kSerdeAsWithSerdeWith;
  if (as_options.as_type && as_options.deserialize_as) {
    texts[n++] = text::kAsWithDeserializeAs;
  } else if (as_options.as_type && as_options.serialize_as) {
    texts[n++] = text::kAsWithSerializeAs;
  }
  return n;
}

// `error` as the field function's answer.
std::optional<OptionError> failure(OptionError&& error) { return std::move(error); }

}  // namespace

// `as = "Option<_>"` on an `Option<u32>` field adds `#[serde(default)]`.
void emit_default_annotation(const SerdeAsOptions& serde_as_options,
                             const SerdeOptions& serde_options, const Type& ty, Field& field) {
  if (serde_as_options.no_default) return;
  if (serde_options.default_) return;
  if (!is_std_option(ty)) return;
  if (!is_std_option(field.ty)) return;
  const Words& w = words();
  add_list_attribute(field.attrs, w.serde, w.default_);
}

// `#[serde_as(as = "Vec<_>")] bar: Vec<u32>` leaves with
// `#[serde_as(r#as = "Vec<_>")] #[serde(with = "::tarvex::As::<Vec<::tarvex::Same>>")]`.
SerdeAsFieldRewriter::SerdeAsFieldRewriter(const Path& crate_path)
    : start_(adapter_start(crate_path)), same_(same_type(crate_path)) {}

std::optional<OptionError> SerdeAsFieldRewriter::rewrite(Field& field) const {
  bool has_serde_as = false;
  for (Attribute& attr : field.attrs) {
    if (attr.bang || !attr.path_is("serde_as")) continue;
    has_serde_as = true;
    rename_as_keys(attr);
  }
  if (!has_serde_as) return std::nullopt;

  Result<SerdeAsOptions, OptionError> as_read = SerdeAsOptions::from_field(field);
  if (!as_read.ok()) return failure(std::move(as_read).error());
  // Each conversion type is moved into its replacement once read.
  SerdeAsOptions& as_options = as_read.value();
  // Serde's own attributes count only once the `serde_as` ones are sound.
  Result<SerdeOptions, OptionError> serde_read = SerdeOptions::from_field(field);
  if (!serde_read.ok()) return failure(std::move(serde_read).error());
  const SerdeOptions& serde_options = serde_read.value();

  std::string_view texts[2];
  if (std::size_t n = check_options(as_options, serde_options, texts)) {
    OptionError messages[2] = {OptionError::custom(texts[0]), OptionError::custom(texts[1])};
    return failure(OptionError::from_errors(messages, n));
  }

  // `as`, `deserialize_as`, `serialize_as` in that order; serialization never
  // borrows and never needs a default.
  const Words& w = words();
  Opt<Type>* types[] = {&as_options.as_type, &as_options.deserialize_as, &as_options.serialize_as};
  const TokenStream* lexed[] = {&as_options.as_tokens, &as_options.deserialize_as_tokens,
                                &as_options.serialize_as_tokens};
  for (int d = 0; d < 3; ++d) {
    if (!*types[d]) continue;
    Type& ty = **types[d];
    // One look finds a `BorrowCow` and whether the replacement changes anything.
    TypeScan scan = scan_type(ty, w.borrow_cow);
    if (d != static_cast<int>(Direction::Serialize)) {
      // `as = "Vec<BorrowCow>"` without `#[serde(borrow)]` adds `#[serde(borrow)]`.
      if (scan.embeds_name && !serde_options.borrow)
        add_list_attribute(field.attrs, w.serde, w.borrow);
      emit_default_annotation(as_options, serde_options, ty, field);
    }
    // The options' own type, read for this field alone, takes the
    // replacement in place; one whose replacement would print the same
    // (no `_`, commas as they would be written) is printed as it stands,
    // from the tokens it was parsed from when they are kept.
    const TokenStream no_tokens;
    const TokenStream* printed = &no_tokens;
    if (scan.changes_text) {
      replace_infer_in_place(ty, same_);
    } else {
      printed = lexed[d];
    }
    adapter_text(start_, ty, *printed, static_cast<Direction>(d), text_);
    add_string_attribute(field.attrs, w.serde, w.with[d], text_);
  }
  return std::nullopt;
}

}  // namespace tarvex
