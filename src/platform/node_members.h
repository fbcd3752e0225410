// Copy and move members and destructors defined out of line: a node's header
// declares them with TARVEX_NODE_MEMBERS, and one file defines them
// `= default` with TARVEX_DEFINE_NODE_MEMBERS, so the other files call them
// instead of instantiating them (the variants and vectors behind the large
// nodes cost most of the engine's compile time).
#pragma once

#define TARVEX_NODE_MEMBERS(T) \
  T(const T&);                 \
  T(T&&) noexcept;             \
  T& operator=(const T&);      \
  T& operator=(T&&) noexcept;  \
  ~T()

#define TARVEX_DEFINE_NODE_MEMBERS(T)      \
  T::T(const T&) = default;                \
  T::T(T&&) noexcept = default;            \
  T& T::operator=(const T&) = default;     \
  T& T::operator=(T&&) noexcept = default; \
  T::~T() = default
