// Did-you-mean suggestions: Jaro–Winkler similarity over Unicode scalar values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

/// The Jaro–Winkler similarity of two UTF-8 strings, from 0 (nothing alike)
/// to 1 (equal): `jaro_winkler("crat", "crate")` is 0.96.
double jaro_winkler(std::string_view a, std::string_view b);

/// The index of the alternative most similar to `key` among the `count` at
/// `alternatives`, as `did_you_mean` chooses it; `count` when none is.
std::size_t most_similar(std::string_view key, const std::string_view* alternatives,
                         std::size_t count);

/// The alternative most similar to `key`, if its similarity is above 0.8
/// (exactly 0.8 is not enough); on a tie the earlier alternative wins.
/// Similarities are compared exactly, not in floating point.
std::optional<std::string> did_you_mean(std::string_view key,
                                        const std::vector<std::string_view>& alternatives);

}  // namespace tarvex
