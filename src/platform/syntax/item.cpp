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

// A name of a struct, enum, variant or field: an identifier that is no
// keyword, or a raw one. `async`, `await`, `dyn`, `try` and `gen` became
// keywords only in later editions, and a crate of an earlier edition may
// use them as names, which the compiler then passes on as identifiers.
Result<Ident> expect_name(ParseStream& in) {
  const TokenTree* t = in.peek();
  if (t && t->ident() && !t->ident()->raw) {
    std::string_view w = t->ident()->text;
    if (w == "async" || w == "await" || w == "dyn" || w == "try" || w == "gen") {
      return *in.next().ident();
    }
  }
  return in.expect_ident();
}

// True when the tokens of a group after `pub` make a restriction: exactly
// `crate`, `self` or `super`, or `in` followed by a path. Any other group is
// no part of the visibility (in `struct S(pub (A, B));` it is the field's
// tuple type).
bool is_restriction(const Group& g) {
  if (g.delimiter != Delimiter::Parenthesis) return false;
  const TokenStream& ts = g.stream();
  if (ts.empty() || !ts[0].ident() || ts[0].ident()->raw) return false;
  std::string_view w = ts[0].ident()->text;
  if (w == "in") return true;
  return ts.size() == 1 && (w == "crate" || w == "self" || w == "super");
}

// An invisible group that holds a visibility: nothing (an empty `$v:vis`),
// `pub`, or such a group again. No type begins with `pub`, so a tuple
// field's `$t:ty` is never taken for one.
bool is_grouped_visibility(const Group& g) {
  if (g.delimiter != Delimiter::None) return false;
  const TokenStream& ts = g.stream();
  if (ts.empty()) return true;
  if (ts[0].group()) return ts.size() == 1 && is_grouped_visibility(*ts[0].group());
  return ts[0].ident() && ts[0].ident()->is("pub");
}

// `in path` inside a restriction: checked, so that `pub(in)` is an error.
Status check_restriction(const ParseStream& in, const Group& g) {
  if (!g.stream()[0].ident()->is("in")) return ok_status();
  ParseStream inner = in.open(g);
  inner.advance();
  ASSIGN_OR_RETURN(Path path, parse_mod_path(inner));
  (void)path;
  return inner.expect_end();
}

// Comma-separated fields inside a group, trailing comma allowed.
Result<Punctuated<Field>> parse_field_list(ParseStream inner,
                                           Result<Field> (*parse_field)(ParseStream&)) {
  Punctuated<Field> fields;
  // Room for one field per top-level comma, and one after the last.
  std::size_t commas = 0;
  for (const TokenTree& t : inner.tokens()) {
    if (const Punct* p = t.punct()) commas += p->ch == ',';
  }
  fields.items.reserve(commas + 1);
  fields.seps.reserve(commas);
  while (!inner.at_end()) {
    Result<Field> field = parse_field(inner);
    if (!field.ok()) return std::move(field).error();
    fields.items.emplace_back(*field);
    if (inner.at_end()) break;
    ASSIGN_OR_RETURN(Punct comma, inner.expect_punct(','));
    fields.seps.push_back(comma);
  }
  return fields;
}

// `{ a: A, pub b: B }`.
Result<FieldsNamed> parse_fields_named(ParseStream& in) {
  ASSIGN_OR_RETURN(Group g, in.expect_group(Delimiter::Brace));
  FieldsNamed fields;
  ASSIGN_OR_RETURN(fields.named, parse_field_list(in.open(g), parse_named_field));
  fields.brace = syntax_internal::group_token(g);
  return fields;
}

// `(A, pub B)`.
Result<FieldsUnnamed> parse_fields_unnamed(ParseStream& in) {
  ASSIGN_OR_RETURN(Group g, in.expect_group(Delimiter::Parenthesis));
  FieldsUnnamed fields;
  ASSIGN_OR_RETURN(fields.unnamed, parse_field_list(in.open(g), parse_unnamed_field));
  fields.paren = syntax_internal::group_token(g);
  return fields;
}

// What follows a struct's generic parameters: `where .. { .. }`,
// `( .. ) where .. ;`, `where .. ;` or `;`.
Status parse_struct_body(ParseStream& in, Generics& generics, Fields& fields, Opt<Punct>& semi) {
  // Without a where clause the body starts here; `{` is tried first, as the
  // error names it (a brace group cannot start a where clause).
  Lookahead look(in);
  if (look.peek_group(Delimiter::Brace)) {
    ASSIGN_OR_RETURN(fields, parse_fields_named(in));
    return ok_status();
  }
  if (look.peek_group(Delimiter::Parenthesis)) {
    ASSIGN_OR_RETURN(FieldsUnnamed unnamed, parse_fields_unnamed(in));
    fields = std::move(unnamed);
    ASSIGN_OR_RETURN(generics.where_clause, parse_where_clause(in));
    ASSIGN_OR_RETURN(Punct p, in.expect_punct(';'));
    semi = p;
    return ok_status();
  }
  ASSIGN_OR_RETURN(generics.where_clause, parse_where_clause(in));
  if (!generics.where_clause) {
    if (look.peek_punct(';')) {
      fields = Monostate{};
      semi = *in.next().punct();
      return ok_status();
    }
    return look.error();
  }
  // After a where clause: `{ .. }` or `;`.
  Lookahead after(in);
  if (after.peek_group(Delimiter::Brace)) {
    ASSIGN_OR_RETURN(fields, parse_fields_named(in));
    return ok_status();
  }
  if (after.peek_punct(';')) {
    fields = Monostate{};
    semi = *in.next().punct();
    return ok_status();
  }
  return after.error();
}

// An enum's `{ A, B(T), C = 3 }` after its generics and where clause.
Status parse_enum_body(ParseStream& in, GroupToken& brace, Punctuated<Variant>& variants) {
  ASSIGN_OR_RETURN(Group g, in.expect_group(Delimiter::Brace));
  ParseStream inner = in.open(g);
  while (!inner.at_end()) {
    ASSIGN_OR_RETURN(Variant v, parse_variant(inner));
    variants.items.push_back(std::move(v));
    if (inner.at_end()) break;
    ASSIGN_OR_RETURN(Punct comma, inner.expect_punct(','));
    variants.seps.push_back(comma);
  }
  brace = syntax_internal::group_token(g);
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
  if (semi) out.emplace_back(*semi);
}

// The variants in their brace group, handed out by `emit_group`.
void print_enum_body(const GroupToken& brace, const Punctuated<Variant>& variants,
                     TokenStream& out) {
  TokenStream inner = syntax_internal::group_buffer(brace);
  for (std::size_t i = 0; i < variants.items.size(); ++i) {
    to_tokens(variants.items[i], inner);
    if (i < variants.seps.size()) inner.emplace_back(variants.seps[i]);
  }
  syntax_internal::emit_group(brace, Delimiter::Brace, inner, out);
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
  const TokenTree* first = in.peek();
  if (const Group* g = first ? first->group() : nullptr) {
    if (is_grouped_visibility(*g)) {
      ParseStream inner = in.open(*g);
      ASSIGN_OR_RETURN(Visibility vis, parse_visibility(inner));
      RETURN_IF_ERROR(inner.expect_end());
      vis.group = *g;
      in.advance();
      return vis;
    }
  }
  Visibility vis;
  Opt<Ident> pub = in.consume_keyword("pub");
  if (!pub) return vis;
  vis.pub_tok = std::move(pub);
  const TokenTree* t = in.peek();
  if (t && t->group() && is_restriction(*t->group())) {
    RETURN_IF_ERROR(check_restriction(in, *t->group()));
    vis.restriction = *t->group();
    in.advance();
  }
  return vis;
}

Result<Field> parse_named_field(ParseStream& in) {
  Field field;
  ASSIGN_OR_RETURN(field.attrs, parse_outer_attributes(in));
  ASSIGN_OR_RETURN(field.vis, parse_visibility(in));
  ASSIGN_OR_RETURN(Ident ident, expect_name(in));
  field.ident = ident;
  ASSIGN_OR_RETURN(field.colon, in.expect_punct(':'));
  ASSIGN_OR_RETURN(field.ty, parse_type(in));
  return field;
}

Result<Field> parse_unnamed_field(ParseStream& in) {
  Field field;
  ASSIGN_OR_RETURN(field.attrs, parse_outer_attributes(in));
  ASSIGN_OR_RETURN(field.vis, parse_visibility(in));
  ASSIGN_OR_RETURN(field.ty, parse_type(in));
  return field;
}

Result<Variant> parse_variant(ParseStream& in) {
  Variant v;
  ASSIGN_OR_RETURN(v.attrs, parse_outer_attributes(in));
  ASSIGN_OR_RETURN(v.ident, expect_name(in));
  if (in.peek_group(Delimiter::Brace)) {
    ASSIGN_OR_RETURN(v.fields, parse_fields_named(in));
  } else if (in.peek_group(Delimiter::Parenthesis)) {
    ASSIGN_OR_RETURN(v.fields, parse_fields_unnamed(in));
  }
  if (in.peek_punct('=') && !in.peek_punct2('=', '=') && !in.peek_punct2('=', '>')) {
    v.eq = *in.next().punct();
    ASSIGN_OR_RETURN(Expr discriminant, parse_expr(in));
    v.discriminant = std::move(discriminant);
  }
  return v;
}

Result<ItemStruct> parse_item_struct(ParseStream& in) {
  ItemStruct item;
  ASSIGN_OR_RETURN(item.attrs, parse_outer_attributes(in));
  ASSIGN_OR_RETURN(item.vis, parse_visibility(in));
  ASSIGN_OR_RETURN(item.struct_tok, in.expect_keyword("struct"));
  ASSIGN_OR_RETURN(item.ident, expect_name(in));
  ASSIGN_OR_RETURN(item.generics, parse_generics(in));
  RETURN_IF_ERROR(parse_struct_body(in, item.generics, item.fields, item.semi));
  return item;
}

Result<ItemEnum> parse_item_enum(ParseStream& in) {
  ItemEnum item;
  ASSIGN_OR_RETURN(item.attrs, parse_outer_attributes(in));
  ASSIGN_OR_RETURN(item.vis, parse_visibility(in));
  ASSIGN_OR_RETURN(item.enum_tok, in.expect_keyword("enum"));
  ASSIGN_OR_RETURN(item.ident, expect_name(in));
  ASSIGN_OR_RETURN(item.generics, parse_generics(in));
  ASSIGN_OR_RETURN(item.generics.where_clause, parse_where_clause(in));
  RETURN_IF_ERROR(parse_enum_body(in, item.brace, item.variants));
  return item;
}

Result<DeriveInput> parse_derive_input(ParseStream& in) {
  DeriveInput input;
  ASSIGN_OR_RETURN(input.attrs, parse_outer_attributes(in));
  ASSIGN_OR_RETURN(input.vis, parse_visibility(in));
  Lookahead look(in);
  if (look.peek_keyword("struct")) {
    DataStruct data;
    data.struct_tok = *in.next().ident();
    ASSIGN_OR_RETURN(input.ident, expect_name(in));
    ASSIGN_OR_RETURN(input.generics, parse_generics(in));
    RETURN_IF_ERROR(parse_struct_body(in, input.generics, data.fields, data.semi));
    input.data = std::move(data);
    return input;
  }
  if (look.peek_keyword("enum")) {
    DataEnum data;
    data.enum_tok = *in.next().ident();
    ASSIGN_OR_RETURN(input.ident, expect_name(in));
    ASSIGN_OR_RETURN(input.generics, parse_generics(in));
    ASSIGN_OR_RETURN(input.generics.where_clause, parse_where_clause(in));
    RETURN_IF_ERROR(parse_enum_body(in, data.brace, data.variants));
    input.data = std::move(data);
    return input;
  }
  if (look.peek_keyword("union")) {
    DataUnion data;
    data.union_tok = *in.next().ident();
    ASSIGN_OR_RETURN(input.ident, expect_name(in));
    ASSIGN_OR_RETURN(input.generics, parse_generics(in));
    ASSIGN_OR_RETURN(input.generics.where_clause, parse_where_clause(in));
    ASSIGN_OR_RETURN(data.fields, parse_fields_named(in));
    input.data = std::move(data);
    return input;
  }
  return look.error();
}

void to_tokens(const Visibility& node, TokenStream& out) {
  if (node.group) {
    out.emplace_back(*node.group);
    return;
  }
  if (node.pub_tok) out.emplace_back(*node.pub_tok);
  if (node.restriction) out.emplace_back(*node.restriction);
}

void to_tokens(const Field& node, TokenStream& out) {
  to_tokens(node.attrs, out);
  to_tokens(node.vis, out);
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
  out.emplace_back(node.ident);
  to_tokens(node.fields, out);
  if (node.eq) out.emplace_back(*node.eq);
  if (node.discriminant) to_tokens(*node.discriminant, out);
}

void to_tokens(const ItemStruct& node, TokenStream& out) {
  to_tokens(node.attrs, out);
  to_tokens(node.vis, out);
  out.emplace_back(node.struct_tok);
  out.emplace_back(node.ident);
  to_tokens(node.generics, out);
  print_struct_body(node.generics, node.fields, node.semi, out);
}

void to_tokens(const ItemEnum& node, TokenStream& out) {
  to_tokens(node.attrs, out);
  to_tokens(node.vis, out);
  out.emplace_back(node.enum_tok);
  out.emplace_back(node.ident);
  to_tokens(node.generics, out);
  print_where(node.generics, out);
  print_enum_body(node.brace, node.variants, out);
}

void to_tokens(const DeriveInput& node, TokenStream& out) {
  to_tokens(node.attrs, out);
  to_tokens(node.vis, out);
  if (const DataStruct* s = get_if<DataStruct>(&node.data)) {
    out.emplace_back(s->struct_tok);
    out.emplace_back(node.ident);
    to_tokens(node.generics, out);
    print_struct_body(node.generics, s->fields, s->semi, out);
  } else if (const DataEnum* e = get_if<DataEnum>(&node.data)) {
    out.emplace_back(e->enum_tok);
    out.emplace_back(node.ident);
    to_tokens(node.generics, out);
    print_where(node.generics, out);
    print_enum_body(e->brace, e->variants, out);
  } else if (const DataUnion* u = get_if<DataUnion>(&node.data)) {
    out.emplace_back(u->union_tok);
    out.emplace_back(node.ident);
    to_tokens(node.generics, out);
    print_where(node.generics, out);
    print_fields_group(u->fields.brace, Delimiter::Brace, out, u->fields.named);
  }
}

}  // namespace tarvex
