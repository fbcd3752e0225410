// Items that carry fields: struct, enum, and the derive input (struct, enum or
// union), with visibility, fields and variants.
#pragma once

#include "platform/syntax/attr.h"
#include "platform/syntax/generics.h"
#include "platform/syntax/ty.h"
#include "platform/variant.h"

namespace tarvex {

/// `pub`, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in a::b)`, or nothing.
/// A `$v:vis` of a declarative macro arrives as an invisible group, empty or
/// around the visibility; `group` keeps it for printing.
struct Visibility {
  Opt<Ident> pub_tok;
  Opt<Group> restriction;
  OptionalBox<Group> group;
  bool inherited() const { return !pub_tok; }
};

/// `#[a] pub name: Ty`, or in a tuple struct `#[a] pub Ty`.
struct Field {
  // Every member makes itself: a new element of a list is not zeroed
  // first, as it would be with a defaulted constructor.
  Field() {}

  List<Attribute> attrs;
  Visibility vis;
  Opt<Ident> ident;
  Opt<Punct> colon;
  Type ty;

  /// The first token: first attribute's `#`, else `pub`, else the name, else
  /// the type's first token.
  Span span() const;
};

/// `{ a: A, b: B }`.
struct FieldsNamed {
  GroupToken brace;
  Punctuated<Field> named;
};

/// `(A, pub B)`.
struct FieldsUnnamed {
  GroupToken paren;
  Punctuated<Field> unnamed;
};

/// Named, unnamed, or unit (`Monostate`) fields.
struct Fields : OneOf<Monostate, FieldsNamed, FieldsUnnamed> {
  using OneOf::OneOf;
  Fields() = default;
  bool is_unit() const { return index() == 0; }
  /// The fields in declaration order; null for unit fields.
  Punctuated<Field>* list();
  const Punctuated<Field>* list() const;
};

/// `#[a] Name`, `Name(A)`, `Name { a: A }`, `Name = 3`.
struct Variant {
  Variant() = default;

  List<Attribute> attrs;
  Ident ident;
  Fields fields;
  Opt<Punct> eq;
  Opt<Expr> discriminant;
};

// The keywords' default texts below are borrowed from the program's own
// constant data: a default node copies nothing into the arena.

/// `#[a] pub struct S<T> where T: X { a: T }`, `struct S<T>(T) where T: X;`, `struct S;`.
struct ItemStruct {
  ItemStruct() = default;

  List<Attribute> attrs;
  Visibility vis;
  Ident struct_tok{Text::borrowed("struct", 6)};
  Ident ident;
  Generics generics;
  Fields fields;
  Opt<Punct> semi;
};

/// `#[a] pub enum E<T> where T: X { A, B(T), C { c: T } = 3 }`.
struct ItemEnum {
  ItemEnum() = default;

  List<Attribute> attrs;
  Visibility vis;
  Ident enum_tok{Text::borrowed("enum", 4)};
  Ident ident;
  Generics generics;
  GroupToken brace;
  Punctuated<Variant> variants;
};

struct DataStruct {
  Ident struct_tok{Text::borrowed("struct", 6)};
  Fields fields;
  Opt<Punct> semi;
};

struct DataEnum {
  Ident enum_tok{Text::borrowed("enum", 4)};
  GroupToken brace;
  Punctuated<Variant> variants;
};

struct DataUnion {
  Ident union_tok{Text::borrowed("union", 5)};
  FieldsNamed fields;
};

/// What a derive receives: a struct, enum or union.
struct DeriveInput {
  DeriveInput() = default;

  List<Attribute> attrs;
  Visibility vis;
  Ident ident;
  Generics generics;
  OneOf<DataStruct, DataEnum, DataUnion> data;
};

Result<Visibility> parse_visibility(ParseStream& in);
Result<Field> parse_named_field(ParseStream& in);
Result<Field> parse_unnamed_field(ParseStream& in);
Result<Variant> parse_variant(ParseStream& in);
Result<ItemStruct> parse_item_struct(ParseStream& in);
Result<ItemEnum> parse_item_enum(ParseStream& in);
Result<DeriveInput> parse_derive_input(ParseStream& in);

void to_tokens(const Visibility& node, TokenStream& out);
void to_tokens(const Field& node, TokenStream& out);
void to_tokens(const Fields& node, TokenStream& out);
void to_tokens(const Variant& node, TokenStream& out);
void to_tokens(const ItemStruct& node, TokenStream& out);
void to_tokens(const ItemEnum& node, TokenStream& out);
void to_tokens(const DeriveInput& node, TokenStream& out);

}  // namespace tarvex
