// Field rewriting for `#[serde_as]`: the key rename, the checks, and the
// `with`, `borrow` and `default` annotations.
#include "lib/serde_as/field_rewrite.h"

#include <string>
#include <utility>
#include <vector>

#include "diagnostics/diagnostics.h"
#include "lib/serde_as/replace_infer.h"
#include "lib/walkers.h"
#include "platform/print.h"
#include "platform/quote.h"

namespace tarvex {
namespace {

// `#[serde(args)]`, every template token at the call site.
Attribute serde_attribute(TokenStream args) {
  static const Ident kSerde = made_permanent([] { return Ident("serde"); });
  Path serde;
  serde.segments.items.push_back(PathSegment{kSerde, {}});
  Attribute attr;
  attr.meta = MetaList{std::move(serde), Group(Delimiter::Parenthesis, std::move(args))};
  return attr;
}

// `#[serde(key = "text")]`, the string at the call site.
Attribute serde_string_attribute(const Ident& key, const std::string& text) {
  TokenStream args;
  args.reserve(3);
  args.emplace_back(key);
  args.emplace_back(Punct('='));
  args.emplace_back(Literal::string(text));
  return serde_attribute(std::move(args));
}

// The keys of the `with` annotations, made once.
const Ident& with_key(int which) {
  static const Ident kKeys[] = {
      made_permanent([] { return Ident("with"); }),
      made_permanent([] { return Ident("deserialize_with"); }),
      made_permanent([] { return Ident("serialize_with"); }),
  };
  return kKeys[which];
}

// `(as = "A", x(as))` gives `(r#as = "A", x(as))`: only top-level `as`
// identifiers are renamed, each keeping its span. False when there was none.
// The top-level `as` identifiers of `tokens` renamed, and those of the
// invisible groups in it (an item that came as a `$m:meta`). False when there
// was none.
bool rename_as_in(TokenStream& tokens) {
  bool changed = false;
  for (TokenTree& tt : tokens) {
    const Ident* id = tt.ident();
    if (id && id->is("as")) {
      tt = Ident("as", id->span, true);
      changed = true;
    }
    const Group* g = tt.group();
    if (g && g->delimiter == Delimiter::None) {
      // A copy of its own: the group's tokens are shared with the input.
      TokenStream inner = g->stream().copy();
      if (rename_as_in(inner)) {
        tt = Group(Delimiter::None, std::move(inner), g->span);
        changed = true;
      }
    }
  }
  return changed;
}

bool rename_as_keys(Attribute& attr) {
  const MetaList* list = get_if<MetaList>(&attr.meta);
  if (!list) return false;
  // A copy of its own: the group's tokens are shared with the input.
  TokenStream renamed = list->group.stream().copy();
  if (!rename_as_in(renamed)) return false;
  Group group(list->group.delimiter, std::move(renamed), list->group.span);
  attr.meta = MetaList{list->path, std::move(group)};
  return true;
}

// `{crate}::Same`: the companion path, then `::` and `Same` at the call site.
Type same_type(const Path& crate_path) {
  Path path = crate_path;
  path.segments.seps.push_back(Punct2{Punct(':', Spacing::Joint), Punct(':', Spacing::Alone)});
  path.segments.items.push_back(PathSegment{Ident("Same"), {}});
  TypePath ty;
  ty.path = std::move(path);
  return Type(std::move(ty));
}

// Which adapter function the `with` string names.
enum class Direction { Both, Deserialize, Serialize };

// The template's own tokens around the holes of `#krate::As::<#ty>` and of
// its `::deserialize` and `::serialize` forms: `::As::<` before the type,
// `>` (and the function's name) after it.
struct AdapterParts {
  TokenStream head;
  TokenStream tail[3];
};

const AdapterParts& adapter_parts() {
  static const AdapterParts kParts = made_permanent([] {
    AdapterParts parts;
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
      parts.head = TokenStream(tokens.begin(), tokens.begin() + open + 1);
      parts.tail[d] = TokenStream(tokens.begin() + open + 1, tokens.end());
    }
    return parts;
  });
  return kParts;
}

// The text of `{crate}::As::<{R}>`, `..::deserialize` or `..::serialize`,
// `krate` being the companion path's tokens: the template filled in place.
std::string adapter_text(const TokenStream& krate, const Type& replaced, Direction direction) {
  const AdapterParts& parts = adapter_parts();
  const TokenStream& tail = parts.tail[static_cast<int>(direction)];
  TokenStream tokens;
  tokens.reserve(krate.size() + parts.head.size() + 8 + tail.size());
  tokens.insert(tokens.end(), krate.begin(), krate.end());
  tokens.insert(tokens.end(), parts.head.begin(), parts.head.end());
  to_tokens(replaced, tokens);
  tokens.insert(tokens.end(), tail.begin(), tail.end());
  return print(tokens);
}

// The messages of the checks, in order; none when the options fit together.
std::vector<OptionError> check_options(const SerdeAsOptions& as_options,
                                       const SerdeOptions& serde_options) {
  std::vector<OptionError> messages;
  if (!as_options.has_any_set()) {
    messages.push_back(OptionError::custom(std::string(text::kEmptySerdeAs)));
    // Nothing else can be wrong with options that set nothing.
    return messages;
  }
  if (serde_options.has_any_set()) {
    messages.push_back(OptionError::custom(std::string(text::kSerdeAsWithSerdeWith)));
  }
  if (as_options.as_type && as_options.deserialize_as) {
    messages.push_back(OptionError::custom(std::string(text::kAsWithDeserializeAs)));
  } else if (as_options.as_type && as_options.serialize_as) {
    messages.push_back(OptionError::custom(std::string(text::kAsWithSerializeAs)));
  }
  return messages;
}

}  // namespace

// `as = "Vec<BorrowCow>"` without `#[serde(borrow)]` adds `#[serde(borrow)]`.
void emit_borrow_annotation(const SerdeOptions& serde_options, const Type& ty, Field& field) {
  static const Ident kBorrowCow = made_permanent([] { return Ident("BorrowCow"); });
  if (serde_options.borrow) return;
  if (!has_type_embedded(ty, kBorrowCow)) return;
  static const TokenStream kBorrow = made_permanent([] { return quote_text("borrow"); });
  field.attrs.push_back(serde_attribute(kBorrow));
}

// `as = "Option<_>"` on an `Option<u32>` field adds `#[serde(default)]`.
void emit_default_annotation(const SerdeAsOptions& serde_as_options,
                             const SerdeOptions& serde_options, const Type& ty, Field& field) {
  if (serde_as_options.no_default) return;
  if (serde_options.default_) return;
  if (!is_std_option(ty)) return;
  if (!is_std_option(field.ty)) return;
  static const TokenStream kDefault = made_permanent([] { return quote_text("default"); });
  field.attrs.push_back(serde_attribute(kDefault));
}

// `#[serde_as(as = "Vec<_>")] bar: Vec<u32>` leaves with
// `#[serde_as(r#as = "Vec<_>")] #[serde(with = "::tarvex::As::<Vec<::tarvex::Same>>")]`.
SerdeAsFieldRewriter::SerdeAsFieldRewriter(const Path& crate_path)
    : krate_(tokens_of(crate_path)), same_(same_type(crate_path)) {}

std::optional<OptionError> serde_as_add_attr_to_field(Field& field, const Path& crate_path) {
  return SerdeAsFieldRewriter(crate_path).rewrite(field);
}

std::optional<OptionError> SerdeAsFieldRewriter::rewrite(Field& field) const {
  bool has_serde_as = false;
  for (Attribute& attr : field.attrs) {
    if (attr.bang || !attr.path_is("serde_as")) continue;
    has_serde_as = true;
    rename_as_keys(attr);
  }
  if (!has_serde_as) return std::nullopt;

  Result<SerdeAsOptions, OptionError> as_read = SerdeAsOptions::from_field(field);
  if (!as_read.ok()) return std::move(as_read).error();
  // Each conversion type is moved into its replacement once read.
  SerdeAsOptions& as_options = as_read.value();
  // Serde's own attributes count only once the `serde_as` ones are sound.
  Result<SerdeOptions, OptionError> serde_read = SerdeOptions::from_field(field);
  if (!serde_read.ok()) return std::move(serde_read).error();
  const SerdeOptions& serde_options = serde_read.value();

  std::vector<OptionError> messages = check_options(as_options, serde_options);
  if (!messages.empty()) return OptionError::from_list(std::move(messages));

  if (as_options.as_type) {
    Type& ty = *as_options.as_type;
    emit_borrow_annotation(serde_options, ty, field);
    emit_default_annotation(as_options, serde_options, ty, field);
    Type replaced = replace_infer_type_with_type(std::move(ty), same_);
    field.attrs.push_back(
        serde_string_attribute(with_key(0), adapter_text(krate_, replaced, Direction::Both)));
  }
  if (as_options.deserialize_as) {
    Type& ty = *as_options.deserialize_as;
    emit_borrow_annotation(serde_options, ty, field);
    emit_default_annotation(as_options, serde_options, ty, field);
    Type replaced = replace_infer_type_with_type(std::move(ty), same_);
    field.attrs.push_back(serde_string_attribute(
        with_key(1), adapter_text(krate_, replaced, Direction::Deserialize)));
  }
  if (as_options.serialize_as) {
    // Serialization never borrows and never needs a default.
    Type replaced = replace_infer_type_with_type(std::move(*as_options.serialize_as), same_);
    field.attrs.push_back(
        serde_string_attribute(with_key(2), adapter_text(krate_, replaced, Direction::Serialize)));
  }
  return std::nullopt;
}

}  // namespace tarvex
