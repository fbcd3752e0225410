// The two field walkers the attribute macros share, and the field queries
// their field functions use.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "options/option_error.h"
#include "platform/arena.h"
#include "platform/result.h"
#include "platform/syntax/syntax.h"

namespace tarvex {

/// A function of one field giving `R`: any callable that is trivially
/// copyable (a plain function, a lambda capturing references or nodes),
/// copied into the current arena and called through one plain function
/// pointer. Copies share the callable.
template <class R>
class FieldCallback {
 public:
  template <class F, class = std::enable_if_t<!std::is_same<F, FieldCallback>::value>>
  FieldCallback(F function) : call_(&invoke<F>), target_(arena_new<F>(function)) {
    static_assert(std::is_trivially_copyable<F>::value && std::is_trivially_destructible<F>::value,
                  "a field function lives in the arena, which never destroys it");
  }

  R operator()(Field& field) const { return call_(target_, field); }

 private:
  template <class F>
  static R invoke(void* function, Field& field) {
    return (*static_cast<F*>(function))(field);
  }

  R (*call_)(void*, Field&);
  void* target_;
};

/// A field function of the single-error kind: edits one field in place and
/// gives a message text when the field is wrong.
using FieldFunction = FieldCallback<std::optional<std::string>>;

/// A field function of the accumulating kind: edits one field in place and
/// gives an option error when the field is wrong.
using AccumulatingFieldFunction = FieldCallback<std::optional<OptionError>>;

/// Runs `function` on every field in declaration order (nothing for unit
/// fields); each failure becomes a message at the field's span as it stands
/// after the call, and all of them are combined in field order.
Status apply_on_fields(Fields& fields, const FieldFunction& function);

/// Parses `item` as a struct or enum, runs `function` on every field (of every
/// variant), and prints the edited item; all failures combined otherwise.
Result<TokenStream> apply_function_to_struct_and_enum_fields(const TokenStream& item,
                                                             const FieldFunction& function);

/// As above with an accumulating function; also rejects `serde_as` on enum
/// variants and appends `#[derive({crate_path}::__private_consume_serde_as_attributes)]`.
/// `add_consume_derive` false leaves the derive out (for an item that will
/// get it from a later `#[serde_as]`).
Result<TokenStream, OptionError> apply_function_to_struct_and_enum_fields_accumulated(
    const TokenStream& item, const Path& crate_path, const AccumulatingFieldFunction& function,
    bool add_consume_derive = true);

/// Whether the type is written as the standard `Option` (`Option<T>`,
/// `std::option::Option<T>`, `::core::option::Option<T>`, ...).
bool is_std_option(const Type& ty);

/// Whether the field carries `#[namespace(..., name, ...)]` or
/// `#[namespace(..., name = ..., ...)]`.
bool field_has_attribute(const Field& field, std::string_view ns, std::string_view name);

/// The two readings of one attribute's list that `field_has_attribute` uses.
/// `plain_list_has_item` reads a list of plain items (`a`, `a = "x"`, `b = 1`,
/// separated by commas, the usual form) straight from its tokens, and is
/// `Unknown` for any other list; `list_has_item` parses the list as meta
/// items (one that does not parse, or that holds `true` or `false`, has none).
enum class ItemFound { No, Yes, Unknown };
ItemFound plain_list_has_item(const TokenStream& tokens, std::string_view name);
bool list_has_item(const Group& list, std::string_view name);

}  // namespace tarvex
