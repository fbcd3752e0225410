// Token templates: Rust text with `#name` holes, lexed once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/tokens.h"

namespace tarvex {

/// One hole's value.
struct Hole {
  std::string_view name;
  const TokenStream* tokens;
};

/// A template such as `impl #impl_generics #krate::serde::Serialize for #ident`.
/// The text is lexed when the template is made (keep templates in function
/// statics, so that happens once); template tokens carry the call site, and
/// each hole is replaced by its tokens with their own spans. A hole may stand
/// inside a group. A `#` not followed by an identifier is an ordinary `#`.
class Template {
 public:
  explicit Template(std::string_view text);
  /// As above, with the values a hole usually gets (`{{"krate", tokens}}`):
  /// every group of the template whose holes all have such a value is filled
  /// once, here, and an expansion whose values for them are the same tokens
  /// (spans included) shares that group instead of filling it again; one
  /// whose values for them are as long (other spans, other names) copies it
  /// whole and writes only the values over it.
  Template(std::string_view text, std::vector<std::pair<std::string, TokenStream>> presets);
  /// The parts point into the template's own tokens, so it stays where it is made.
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;
  /// The tokens with every hole filled. A hole with no value in `holes` is
  /// left empty.
  TokenStream expand(const std::vector<Hole>& holes) const;
  TokenStream expand(std::initializer_list<Hole> holes) const;
  /// The same tokens appended to `out`, which is none of the holes' values.
  void expand_into(std::initializer_list<Hole> holes, TokenStream& out) const;
  /// The tokens with every hole filled with `value` (a template whose holes
  /// all take the same tokens, such as `#krate`) appended to `out`, which is
  /// not `value`.
  void expand_into_all(const TokenStream& value, TokenStream& out) const;

 private:
  struct Part;
  /// One token stream of the template: its parts, the run of tokens
  /// `[tail, end)` after the last, the number of tokens its runs and groups
  /// give whatever the holes hold, and the holes it holds itself (not those
  /// inside its groups), by index in `names_`, so that the size of a filled
  /// level is known without walking its parts.
  struct Level {
    List<Part> parts;
    std::uint32_t tail = 0;
    std::uint32_t end = 0;
    std::uint32_t fixed = 0;
    List<std::uint32_t> holes;
  };
  /// One hole, or a group with holes inside, which is made anew around its
  /// filled parts, after a run of tokens copied as they are.
  struct Part {
    enum class Kind : std::uint8_t { Hole, Group };
    Kind kind = Kind::Hole;
    /// Group: every hole inside has a preset; `prefilled` is the group filled
    /// with the presets.
    bool preset_only = false;
    /// The run before the part: the tokens `[begin, end)` of the level's
    /// stream.
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    /// Hole: the index of its name in `names_`.
    std::uint32_t hole = 0;
    /// Group: the template's group and the parts of its stream.
    const Group* group = nullptr;
    Level inner;
    Group prefilled;
    /// In a level whose holes all have presets: where the part (not its run)
    /// starts among the level's prefilled tokens.
    std::uint32_t at = 0;
    /// Preset-only group: the bytes its copy and those of the groups inside
    /// it take, laid out as `copy_group` lays them out.
    std::size_t copy_bytes = 0;
  };
  /// A hole's usual value, by name.
  struct Preset {
    Text name;
    TokenStream tokens;
    /// The index of `name` in `names_`.
    std::uint32_t index;
  };

  /// The value of each hole name, by index in `names_` (null: none given).
  using Values = const TokenStream* const*;

  Level split(const TokenStream& tokens);
  /// The index of hole name `name` in `names_`, which gains it when new.
  std::uint32_t name_index(std::string_view name);
  /// `values` for the `n` holes at `holes`, or with `every` for each name
  /// when it is set: in `room` when it has space for every name, else in the
  /// current arena.
  const TokenStream** resolve(const Hole* holes, std::size_t n, const TokenStream* every,
                              const TokenStream** room, std::size_t room_size) const;
  void expand_into(const Hole* holes, std::size_t n, TokenStream& out) const;
  /// The template filled with `values` appended to `out`.
  void expand_values(Values values, TokenStream& out) const;
  /// How one expansion makes the groups whose holes all have presets.
  enum class Presets : std::uint8_t {
    /// Some preset hole's value has another length: they are filled.
    Fill,
    /// Every preset hole's value has its preset's length: each is a copy of
    /// its prefilled group with the values written over the presets.
    Copy,
    /// Every preset hole's value is its preset: the prefilled groups stand.
    Share,
  };
  /// Writes the level `level` with every hole filled at `out`, which has
  /// room for its `filled_size` tokens, copying its runs from `runs` (the
  /// level's template tokens); the end of them.
  static TokenTree* fill(const TokenTree* runs, const Level& level, Values values, Presets presets,
                         TokenTree* out);
  /// A new stream of the group part `group` filled.
  static TokenStream filled(const Part& group, Values values, Presets presets);
  /// Writes at `slot` the preset-only group part `group` copied from its
  /// prefilled tokens with every value written over its preset's tokens. Its
  /// list and those of the groups inside it are laid out in `room` (of the
  /// part's `copy_bytes`); the end of them.
  static char* copy_group(const Part& group, Values values, char* room, TokenTree* slot);

  /// Marks the groups whose holes all have presets (true when all of
  /// `level`'s do), fills them and notes where each part of their levels
  /// starts; adds the bytes their copies take to `copy_bytes`.
  static bool prefill(Level& level, Values presets, std::size_t& copy_bytes);
  /// The number of tokens `fill` writes for `level`.
  static std::size_t filled_size(const Level& level, Values values);

  TokenStream tokens_;
  /// The distinct hole names, in order of first use.
  List<Text> names_;
  Level top_;
  List<Preset> presets_;
};

/// Lexes fixed text into tokens with call-site spans (for text that is not a
/// template, such as `::tarvex`). The text must lex; it is the engine's own.
TokenStream quote_text(std::string_view text);

}  // namespace tarvex
