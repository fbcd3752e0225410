// The benchmark inputs: items shaped like those the macros meet in real
// crates, grown to a given number of fields or generic parameters.
#include "cases.h"

#include <utility>

#include "wire/wire_check.h"

namespace tarvex::bench {
namespace {

// Four field shapes for `skip_serializing_none`: an `Option` that gets the
// skip annotation, one kept by `#[serialize_always]`, one with its own
// `skip_serializing_if`, and a plain field. `pub f0: Option<u32>,`
std::string skip_field(std::size_t k) {
  std::string name = "f" + std::to_string(k);
  switch (k % 4) {
    case 0:
      return "    /// The optional count.\n    pub " + name + ": Option<u32>,\n";
    case 1:
      return "    #[serialize_always]\n    " + name + ": Option<String>,\n";
    case 2:
      return "    #[serde(skip_serializing_if = \"Vec::is_empty\")]\n    " + name +
             ": Vec<String>,\n";
    default:
      return "    pub(crate) " + name + ": std::option::Option<Vec<u8>>,\n";
  }
}

// Four field shapes for `serde_as`: a `Vec<DisplayFromStr>`, an optional one
// with `no_default`, a map with a placeholder, and a field left alone.
// `#[serde_as(as = "Vec<DisplayFromStr>")] f0: Vec<u64>,`
std::string serde_as_field(std::size_t k) {
  std::string name = "f" + std::to_string(k);
  switch (k % 4) {
    case 0:
      return "    #[serde_as(as = \"Vec<DisplayFromStr>\")]\n    pub " + name + ": Vec<u64>,\n";
    case 1:
      return "    #[serde_as(as = \"Option<DisplayFromStr>\", no_default)]\n    " + name +
             ": Option<u32>,\n";
    case 2:
      return "    #[serde(rename = \"m" + std::to_string(k) +
             "\")]\n    #[serde_as(as = \"HashMap<DisplayFromStr, _>\")]\n    " + name +
             ": HashMap<u32, String>,\n";
    default:
      return "    /// Left as it is.\n    " + name + ": String,\n";
  }
}

// Four field shapes for `apply`, matched by the rules of `kApplyRules`.
// `f0: Option<u32>,`
std::string apply_field(std::size_t k) {
  std::string name = "f" + std::to_string(k);
  switch (k % 4) {
    case 0:
      return "    pub " + name + ": Option<u32>,\n";
    case 1:
      return "    " + name + ": Vec<String>,\n";
    case 2:
      return "    #[tarvex(skip_apply)]\n    " + name + ": Option<bool>,\n";
    default:
      return "    " + name + ": HashMap<String, Vec<u8>>,\n";
  }
}

constexpr const char* kApplyRules =
    "Option => #[serde(default, skip_serializing_if = \"Option::is_none\")],\n"
    "Vec<_> => #[serde(default, skip_serializing_if = \"Vec::is_empty\")],\n"
    "HashMap<String, _> => #[serde(default)],\n"
    "_ => #[doc = \"a field\"],\n";

// The fields as `#[serde_as]` leaves them for the consume derive: the
// field's own `serde_as` attribute kept, the `with` annotation added.
std::string consume_field(std::size_t k) {
  std::string name = "f" + std::to_string(k);
  if (k % 2 == 0) {
    return "    #[serde_as(as = \"Vec<DisplayFromStr>\")]\n"
           "    #[serde(with = \"::tarvex::As::<Vec<DisplayFromStr>>\")]\n    " +
           name + ": Vec<u64>,\n";
  }
  return "    #[tarvex(skip_apply)]\n    " + name + ": Option<u32>,\n";
}

// Generic parameters for the string derives, lifetimes first as the
// compiler requires: `'l3, T0: Display + Clone, T1, const C2: usize`, with
// a where predicate for every type parameter.
std::string derive_item(std::size_t n, bool with_crate) {
  std::vector<std::string> lifetimes, types, consts, preds;
  for (std::size_t k = 0; k < n; ++k) {
    std::string i = std::to_string(k);
    switch (k % 4) {
      case 0:
        types.push_back("T" + i + ": ::core::fmt::Display + Clone");
        preds.push_back("T" + i + ": ::core::str::FromStr<Err = String>");
        break;
      case 1:
        types.push_back("T" + i + " = u8");
        preds.push_back("T" + i + ": Copy + 'static");
        break;
      case 2:
        consts.push_back("const C" + i + ": usize");
        break;
      default:
        lifetimes.push_back("'l" + i + ": 'static");
        break;
    }
  }
  std::string params;
  for (auto* list : {&lifetimes, &types, &consts}) {
    for (const std::string& p : *list) {
      if (!params.empty()) params += ", ";
      params += p;
    }
  }
  std::string where;
  for (const std::string& p : preds) where += "    " + p + ",\n";
  std::string text = "/// A value written as its string form.\n";
  if (with_crate) text += "#[tarvex(crate = \"::tarvex\")]\n";
  text += "pub struct Wrapper<" + params + ">\nwhere\n" + where +
          "{\n    inner: Box<str>,\n    marker: ::core::marker::PhantomData<T0>,\n}\n";
  return text;
}

// `#[derive(Debug, Clone)] pub struct Record { ... }` around fields made by
// `field`.
template <class F>
std::string struct_item(std::size_t n, const char* derive, F field) {
  std::string text = "/// A record with many fields.\n#[derive(" + std::string(derive) +
                     ")]\npub struct Record {\n";
  for (std::size_t k = 0; k < n; ++k) text += field(k);
  text += "}\n";
  return text;
}

}  // namespace

const std::vector<MacroCase>& macro_cases() {
  static const std::vector<MacroCase> cases = {
      {MacroId::SkipSerializingNone, "skip_serializing_none"},
      {MacroId::SerdeAs, "serde_as"},
      {MacroId::DeserializeFromStr, "DeserializeFromStr"},
      {MacroId::SerializeDisplay, "SerializeDisplay"},
      {MacroId::ConsumeSerdeAsAttributes, "consume_serde_as_attributes"},
      {MacroId::Apply, "apply"},
  };
  return cases;
}

const std::vector<std::size_t>& sizes() {
  static const std::vector<std::size_t> all = {1, 10, 100, 1000, 10000};
  return all;
}

CaseText case_text(MacroId id, std::size_t n) {
  switch (id) {
    case MacroId::SkipSerializingNone:
      return {"", struct_item(n, "Serialize, Deserialize", skip_field)};
    case MacroId::SerdeAs:
      return {"", struct_item(n, "Serialize, Deserialize", serde_as_field)};
    case MacroId::DeserializeFromStr:
      return {"", derive_item(n, true)};
    case MacroId::SerializeDisplay:
      return {"", derive_item(n, false)};
    case MacroId::ConsumeSerdeAsAttributes:
      return {"", struct_item(n, "Serialize, Deserialize", consume_field)};
    case MacroId::Apply:
      return {kApplyRules, struct_item(n, "Serialize, Deserialize", apply_field)};
  }
  return {};
}

LexedCase lex_case(MacroId id, std::size_t n) {
  LexedCase c;
  CaseText text = case_text(id, n);
  Result<TokenStream> args = lex(text.args, c.map, c.map.add_file("args.rs"));
  Result<TokenStream> item = lex(text.item, c.map, c.map.add_file("item.rs"));
  if (!args.ok() || !item.ok()) {
    c.failure = "the case does not lex";
    return c;
  }
  c.args = std::move(args).value();
  c.item = std::move(item).value();
  c.span_count = static_cast<std::uint32_t>(c.map.size());
  Result<std::vector<std::uint8_t>> aw = bridge::encode(c.args, c.span_count);
  Result<std::vector<std::uint8_t>> iw = bridge::encode(c.item, c.span_count);
  if (!aw.ok() || !iw.ok()) {
    c.failure = "the case does not encode";
    return c;
  }
  c.args_wire = std::move(aw).value();
  c.item_wire = std::move(iw).value();
  return c;
}

bool has_compile_error(const TokenStream& tokens) {
  for (const TokenTree& t : tokens) {
    const Ident* id = t.ident();
    if (id != nullptr && id->is("compile_error")) return true;
  }
  return false;
}

}  // namespace tarvex::bench
