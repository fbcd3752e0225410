// Visibility, fields, variants, struct, enum and derive input: parsing, then
// printing.
#include "platform/syntax/item.h"

#include <utility>

#include "platform/syntax/internal.h"
#include "platform/syntax/syntax.h"

namespace tarvex {

namespace {

// Fields in their group, handed out by `emit_group`.
void print_fields_group(const GroupToken& g, Delimiter d, TokenStream& out,
                        const Punctuated<Field>& fields) {
  TokenStream inner;
  // Room for the group as parsed and an added attribute (`#` and its
  // brackets) per field, so the first field does not grow the stream.
  inner.reserve((g.source ? g.source->stream().size() : 0) + 2 * fields.items.size() + 2);
  for (std::size_t i = 0; i < fields.items.size(); ++i) {
    to_tokens(fields.items[i], inner);
    if (i < fields.seps.size()) inner.emplace_back(fields.seps[i]);
    // Room for the rest, guessed from the first field's tokens.
    if (i == 0) inner.reserve(inner.size() * fields.items.size() + fields.items.size());
  }
  syntax_internal::emit_group(g, d, inner, out);
}

// A keyword of later editions only, which a crate of an earlier one may use
// as a name.
bool is_edition_word(const Text& text) {
  static constexpr std::string_view kEditionWords[] = {"async", "await", "dyn", "try", "gen"};
  for (std::string_view word : kEditionWords) {
    if (text.size() == word.size() && same_chars(text, word)) return true;
  }
  return false;
}

// A name of a struct, enum, variant or field: an identifier that is no
// keyword, or a raw one. `async`, `await`, `dyn`, `try` and `gen` became
// keywords only in later editions, and a crate of an earlier edition may
// use them as names, which the compiler then passes on as identifiers.
// The identifier is looked at once: `peek_ident`'s test, then the edition
// words for a keyword.
Status expect_name(ParseStream& in, Ident& out) {
  const TokenTree* t = in.peek();
  const Ident* id = t ? t->ident() : nullptr;
  bool name = id && (id->raw ||
                     (id->text.size() == 1 ? id->text[0] != '_'
                                           : !is_keyword(id->text) || is_edition_word(id->text)));
  if (!name) return in.error_expected(text::kWantIdentifier);
  out = *id;
  in.advance();
  return ok_status();
}

// True when `id` is the plain (not raw) identifier `word`.
bool is_word(const Ident& id, std::string_view word) {
  return !id.raw && id.text.size() == word.size() && same_chars(id.text, word);
}

// True when `id` is the plain identifier `pub`, compared here: every field
// and item is looked at for it.
inline bool is_pub(const Ident& id) {
  const Text& t = id.text;
  return !id.raw && t.size() == 3 && t[0] == 'p' && t[1] == 'u' && t[2] == 'b';
}

// True when the tokens of a group after `pub` make a restriction: exactly
// `crate`, `self` or `super`, or `in` followed by a path. Any other group is
// no part of the visibility (in `struct S(pub (A, B));` it is the field's
// tuple type).
bool is_restriction(const Group& g) {
  if (g.delimiter != Delimiter::Parenthesis) return false;
  const TokenStream& ts = g.stream();
  const Ident* id = ts.empty() ? nullptr : ts[0].ident();
  if (!id) return false;
  if (is_word(*id, "in")) return true;
  return ts.size() == 1 && (is_word(*id, "crate") || is_word(*id, "self") || is_word(*id, "super"));
}

// An invisible group that holds a visibility: nothing (an empty `$v:vis`),
// `pub`, or such a group again. No type begins with `pub`, so a tuple
// field's `$t:ty` is never taken for one.
bool is_grouped_visibility(const Group& g) {
  if (g.delimiter != Delimiter::None) return false;
  const TokenStream& ts = g.stream();
  if (ts.empty()) return true;
  if (ts[0].group()) return ts.size() == 1 && is_grouped_visibility(*ts[0].group());
  return ts[0].ident() && is_pub(*ts[0].ident());
}

// `in path` inside a restriction: checked, so that `pub(in)` is an error.
Status check_restriction(const ParseStream& in, const Group& g) {
  const Ident* first = g.stream()[0].ident();
  if (!first || !is_word(*first, "in")) return ok_status();
  ParseStream inner = in.open(g);
  inner.advance();
  RETURN_IF_ERROR(parse_mod_path(inner));
  return inner.expect_end();
}

// A visibility into `vis`, a default one: most often nothing or a plain
// `pub`, told apart by one look at the next token.
Status parse_visibility_into(ParseStream& in, Visibility& vis) {
  const TokenTree* first = in.peek();
  if (!first) return ok_status();
  if (const Ident* id = first->ident()) {
    if (!is_pub(*id)) return ok_status();
    vis.pub_tok = *id;
    in.advance();
    const TokenTree* t = in.peek();
    const Group* g = t ? t->group() : nullptr;
    if (g && is_restriction(*g)) {
      RETURN_IF_ERROR(check_restriction(in, *g));
      vis.restriction = *g;
      in.advance();
    }
    return ok_status();
  }
  const Group* g = first->group();
  if (!g || !is_grouped_visibility(*g)) return ok_status();
  ParseStream inner = in.open(*g);
  RETURN_IF_ERROR(parse_visibility_into(inner, vis));
  RETURN_IF_ERROR(inner.expect_end());
  vis.group = *g;
  in.advance();
  return ok_status();
}

// The outer attributes and the visibility that begin a field or an item.
Status parse_attrs_and_vis(ParseStream& in, List<Attribute>& attrs, Visibility& vis) {
  RETURN_IF_ERROR(parse_outer_attributes_into(in, attrs));
  return parse_visibility_into(in, vis);
}

// A named (`a: A`) or unnamed (`A`) field into `field`, a default one.
Status parse_field_into(ParseStream& in, Field& field, bool named) {
  RETURN_IF_ERROR(parse_outer_attributes_into(in, field.attrs));
  RETURN_IF_ERROR(parse_visibility_into(in, field.vis));
  if (named) {
    RETURN_IF_ERROR(expect_name(in, field.ident.emplace()));
    // The `:` is taken at once; the error is the general one's.
    if (in.peek_punct(':')) {
      field.colon = *in.next().punct();
    } else {
      RETURN_IF_ERROR(syntax_internal::expect_punct_into(in, ':', field.colon.emplace()));
    }
  }
  // The type is parsed where it ends up.
  return syntax_internal::parse_type_into(in, field.ty, true);
}

Result<Field> parse_field(ParseStream& in, bool named) {
  Field field;
  RETURN_IF_ERROR(parse_field_into(in, field, named));
  return field;
}

// `{ a: A, pub b: B }` (named fields) or `(A, pub B)`: comma-separated
// fields inside the group of delimiter `d`, trailing comma allowed.
// Room for the fields after the first, guessed from the `first` tokens the
// first one and its comma took, once `rest` tokens are left: the lists grow
// once here instead of again and again, and no token is looked at twice.
// The guess allows later fields a quarter fewer tokens than the first, as
// fields differ; a field takes two tokens at least (`T,`), which bounds it.
void reserve_fields(std::size_t rest, std::size_t first, Punctuated<Field>& fields) {
  std::size_t per_field = first - first / 4;
  std::size_t more = rest / (per_field < 2 ? 2 : per_field) + 1;
  fields.items.reserve(1 + more);
  fields.seps.reserve(1 + more);
}

Status parse_field_group(ParseStream& in, Delimiter d, GroupToken& token,
                         Punctuated<Field>& fields) {
  const Group* g = nullptr;
  RETURN_IF_ERROR(syntax_internal::expect_group_at(in, d, g));
  ParseStream inner = in.open(*g);
  while (!inner.at_end()) {
    std::size_t start = inner.pos();
    RETURN_IF_ERROR(parse_field_into(inner, fields.items.emplace_back(), d == Delimiter::Brace));
    if (inner.at_end()) break;
    // The `,` is taken at once; the error is the general one's.
    if (inner.peek_punct(',')) {
      syntax_internal::take_sep(inner, fields.seps);
    } else {
      RETURN_IF_ERROR(syntax_internal::expect_sep(inner, ',', fields.seps));
    }
    if (fields.items.size() == 1) reserve_fields(inner.remaining(), inner.pos() - start, fields);
  }
  token = syntax_internal::group_token(*g);
  return ok_status();
}

// Named fields for a brace, unnamed ones for a parenthesis, into `fields`.
Status parse_fields_into(ParseStream& in, Delimiter d, Fields& fields) {
  if (d == Delimiter::Brace) {
    FieldsNamed& named = fields.emplace<FieldsNamed>();
    return parse_field_group(in, d, named.brace, named.named);
  }
  FieldsUnnamed& unnamed = fields.emplace<FieldsUnnamed>();
  return parse_field_group(in, d, unnamed.paren, unnamed.unnamed);
}

// A variant into `v`, a default one.
Status parse_variant_into(ParseStream& in, Variant& v) {
  RETURN_IF_ERROR(parse_outer_attributes_into(in, v.attrs));
  RETURN_IF_ERROR(expect_name(in, v.ident));
  if (in.peek_group(Delimiter::Brace)) {
    RETURN_IF_ERROR(parse_fields_into(in, Delimiter::Brace, v.fields));
  } else if (in.peek_group(Delimiter::Parenthesis)) {
    RETURN_IF_ERROR(parse_fields_into(in, Delimiter::Parenthesis, v.fields));
  }
  if (in.peek_punct('=') && !in.peek_punct2('=', '=') && !in.peek_punct2('=', '>')) {
    v.eq = *in.next().punct();
    RETURN_IF_ERROR(parse_expr_into(in, v.discriminant.emplace()));
  }
  return ok_status();
}

// What follows a struct's generic parameters: `where .. { .. }`,
// `( .. ) where .. ;`, `where .. ;` or `;`.
Status parse_struct_body(ParseStream& in, Generics& generics, Fields& fields, Opt<Punct>& semi) {
  // Without a where clause the body starts here; `{` is tried first, as the
  // error names it (a brace group cannot start a where clause).
  Lookahead look(in);
  if (look.peek_group(Delimiter::Brace)) return parse_fields_into(in, Delimiter::Brace, fields);
  bool tuple = look.peek_group(Delimiter::Parenthesis);
  if (tuple) RETURN_IF_ERROR(parse_fields_into(in, Delimiter::Parenthesis, fields));
  RETURN_IF_ERROR(syntax_internal::parse_where_clause_into(in, generics.where_clause));
  if (tuple) {
    return syntax_internal::expect_punct_into(in, ';', semi.emplace());
  }
  // After a where clause: `{ .. }` or `;`; without one only `;` is left.
  bool where = generics.where_clause.has_value();
  Lookahead after(in);
  Lookahead& next = where ? after : look;
  if (where && next.peek_group(Delimiter::Brace)) {
    return parse_fields_into(in, Delimiter::Brace, fields);
  }
  if (next.peek_punct(';')) {
    fields = Monostate{};
    semi = *in.next().punct();
    return ok_status();
  }
  return next.error();
}

// An enum's `{ A, B(T), C = 3 }` after its generics and where clause.
Status parse_enum_body(ParseStream& in, GroupToken& brace, Punctuated<Variant>& variants) {
  const Group* g = nullptr;
  RETURN_IF_ERROR(syntax_internal::expect_group_at(in, Delimiter::Brace, g));
  ParseStream inner = in.open(*g);
  while (!inner.at_end()) {
    RETURN_IF_ERROR(parse_variant_into(inner, variants.items.emplace_back()));
    if (inner.at_end()) break;
    RETURN_IF_ERROR(syntax_internal::expect_sep(inner, ',', variants.seps));
  }
  brace = syntax_internal::group_token(*g);
  return ok_status();
}

// An item's name and generic parameters after its keyword, and for an enum
// or union (`where`) its where clause.
Status parse_name_and_generics(ParseStream& in, Ident& ident, Generics& generics, bool where) {
  RETURN_IF_ERROR(expect_name(in, ident));
  RETURN_IF_ERROR(syntax_internal::parse_generics_into(in, generics));
  if (where) {
    RETURN_IF_ERROR(syntax_internal::parse_where_clause_into(in, generics.where_clause));
  }
  return ok_status();
}

// `where T: X`, when there is one.
void print_where(const Generics& generics, TokenStream& out) {
  if (generics.where_clause) to_tokens(*generics.where_clause, out);
}

// Fields with the where clause where the fields' form puts it: before a
// brace, after a parenthesis group, before the `;` of a unit struct.
void print_struct_body(const Generics& generics, const Fields& fields, const Opt<Punct>& semi,
                       TokenStream& out) {
  if (holds_alternative<FieldsUnnamed>(fields)) {
    to_tokens(fields, out);
    print_where(generics, out);
  } else {
    print_where(generics, out);
    to_tokens(fields, out);
  }
  if (semi) append_token(out, *semi);
}

// The variants in their brace group, handed out by `emit_group`.
void print_enum_body(const GroupToken& brace, const Punctuated<Variant>& variants,
                     TokenStream& out) {
  TokenStream inner = syntax_internal::group_buffer(brace);
  for (std::size_t i = 0; i < variants.items.size(); ++i) {
    to_tokens(variants.items[i], inner);
    if (i < variants.seps.size()) append_token(inner, variants.seps[i]);
  }
  syntax_internal::emit_group(brace, Delimiter::Brace, inner, out);
}

// An item's keyword, name and generic parameters, and its where clause
// where the item's form puts it before the body (`where`).
void print_head(const Ident& keyword, const Ident& ident, const Generics& generics, bool where,
                TokenStream& out) {
  append_token(out, keyword);
  append_token(out, ident);
  to_tokens(generics, out);
  if (where) print_where(generics, out);
}

}  // namespace

Span Field::span() const {
  if (!attrs.empty()) return attrs.front().span();
  if (vis.pub_tok) return vis.pub_tok->span;
  if (ident) return ident->span;
  return ty.span();
}

Punctuated<Field>* Fields::list() {
  if (FieldsNamed* n = get_if<FieldsNamed>(this)) return &n->named;
  if (FieldsUnnamed* u = get_if<FieldsUnnamed>(this)) return &u->unnamed;
  return nullptr;
}

const Punctuated<Field>* Fields::list() const {
  if (const FieldsNamed* n = get_if<FieldsNamed>(this)) return &n->named;
  if (const FieldsUnnamed* u = get_if<FieldsUnnamed>(this)) return &u->unnamed;
  return nullptr;
}

Result<Visibility> parse_visibility(ParseStream& in) {
  return result_of(in, parse_visibility_into);
}

Result<Field> parse_named_field(ParseStream& in) { return parse_field(in, true); }

Result<Field> parse_unnamed_field(ParseStream& in) { return parse_field(in, false); }

Result<Variant> parse_variant(ParseStream& in) { return result_of(in, parse_variant_into); }

Result<ItemStruct> parse_item_struct(ParseStream& in) {
  ItemStruct item;
  RETURN_IF_ERROR(parse_attrs_and_vis(in, item.attrs, item.vis));
  ASSIGN_OR_RETURN(item.struct_tok, in.expect_keyword("struct"));
  RETURN_IF_ERROR(parse_name_and_generics(in, item.ident, item.generics, false));
  RETURN_IF_ERROR(parse_struct_body(in, item.generics, item.fields, item.semi));
  return item;
}

Result<ItemEnum> parse_item_enum(ParseStream& in) {
  ItemEnum item;
  RETURN_IF_ERROR(parse_attrs_and_vis(in, item.attrs, item.vis));
  ASSIGN_OR_RETURN(item.enum_tok, in.expect_keyword("enum"));
  RETURN_IF_ERROR(parse_name_and_generics(in, item.ident, item.generics, true));
  RETURN_IF_ERROR(parse_enum_body(in, item.brace, item.variants));
  return item;
}

Result<DeriveInput> parse_derive_input(ParseStream& in) {
  DeriveInput input;
  RETURN_IF_ERROR(parse_attrs_and_vis(in, input.attrs, input.vis));
  // The keyword decides the data's form: 0 struct, 1 enum, 2 union.
  Lookahead look(in);
  int form = look.peek_keyword("struct")  ? 0
             : look.peek_keyword("enum")  ? 1
             : look.peek_keyword("union") ? 2
                                          : -1;
  if (form < 0) return look.error();
  const Ident& keyword = *in.next().ident();
  if (form == 0) {
    DataStruct& data = input.data.emplace<DataStruct>();
    data.struct_tok = keyword;
    RETURN_IF_ERROR(parse_name_and_generics(in, input.ident, input.generics, false));
    RETURN_IF_ERROR(parse_struct_body(in, input.generics, data.fields, data.semi));
    return input;
  }
  RETURN_IF_ERROR(parse_name_and_generics(in, input.ident, input.generics, true));
  if (form == 1) {
    DataEnum& data = input.data.emplace<DataEnum>();
    data.enum_tok = keyword;
    RETURN_IF_ERROR(parse_enum_body(in, data.brace, data.variants));
  } else {
    DataUnion& data = input.data.emplace<DataUnion>();
    data.union_tok = keyword;
    RETURN_IF_ERROR(parse_field_group(in, Delimiter::Brace, data.fields.brace, data.fields.named));
  }
  return input;
}

void to_tokens(const Visibility& node, TokenStream& out) {
  if (node.group) {
    append_token(out, *node.group);
    return;
  }
  if (node.pub_tok) append_token(out, *node.pub_tok);
  if (node.restriction) append_token(out, *node.restriction);
}

void to_tokens(const Field& node, TokenStream& out) {
  to_tokens(node.attrs, out);
  // Most fields have no visibility: nothing to print, no call.
  if (node.vis.pub_tok || node.vis.group) to_tokens(node.vis, out);
  // Every field prints through here: its tokens are appended in place.
  if (node.ident) out.emplace_back(*node.ident);
  if (node.colon) out.emplace_back(*node.colon);
  to_tokens(node.ty, out);
}

void to_tokens(const Fields& node, TokenStream& out) {
  if (const FieldsNamed* n = get_if<FieldsNamed>(&node)) {
    print_fields_group(n->brace, Delimiter::Brace, out, n->named);
  } else if (const FieldsUnnamed* u = get_if<FieldsUnnamed>(&node)) {
    print_fields_group(u->paren, Delimiter::Parenthesis, out, u->unnamed);
  }
}

void to_tokens(const Variant& node, TokenStream& out) {
  to_tokens(node.attrs, out);
  append_token(out, node.ident);
  to_tokens(node.fields, out);
  if (node.eq) append_token(out, *node.eq);
  if (node.discriminant) to_tokens(*node.discriminant, out);
}

void to_tokens(const ItemStruct& node, TokenStream& out) {
  to_tokens(node.attrs, out);
  to_tokens(node.vis, out);
  print_head(node.struct_tok, node.ident, node.generics, false, out);
  print_struct_body(node.generics, node.fields, node.semi, out);
}

void to_tokens(const ItemEnum& node, TokenStream& out) {
  to_tokens(node.attrs, out);
  to_tokens(node.vis, out);
  print_head(node.enum_tok, node.ident, node.generics, true, out);
  print_enum_body(node.brace, node.variants, out);
}

void to_tokens(const DeriveInput& node, TokenStream& out) {
  to_tokens(node.attrs, out);
  to_tokens(node.vis, out);
  if (const DataStruct* s = get_if<DataStruct>(&node.data)) {
    print_head(s->struct_tok, node.ident, node.generics, false, out);
    print_struct_body(node.generics, s->fields, s->semi, out);
  } else if (const DataEnum* e = get_if<DataEnum>(&node.data)) {
    print_head(e->enum_tok, node.ident, node.generics, true, out);
    print_enum_body(e->brace, e->variants, out);
  } else if (const DataUnion* u = get_if<DataUnion>(&node.data)) {
    print_head(u->union_tok, node.ident, node.generics, true, out);
    print_fields_group(u->fields.brace, Delimiter::Brace, out, u->fields.named);
  }
}

}  // namespace tarvex
