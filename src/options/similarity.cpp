// Jaro–Winkler similarity, kept as an exact fraction so that thresholds and
// ties are decided without rounding.
#include "options/similarity.h"

#include <cstdint>
#include <cstring>

#include "platform/arena.h"
#include "platform/unicode.h"

namespace tarvex {
namespace {

// The scalar values of UTF-8 text; a byte that starts no valid sequence stands
// for itself (`"\xE9"` gives {0xE9}).
List<std::uint32_t> scalars(std::string_view s) {
  List<std::uint32_t> out;
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t cp;
    std::size_t len = decode_utf8(s, i, cp);
    // A valid U+FFFD takes three bytes; one byte of it is no sequence.
    if (cp == 0xFFFD && len == 1) cp = static_cast<unsigned char>(s[i]);
    out.push_back(static_cast<std::uint32_t>(cp));
    i += len;
  }
  return out;
}

// A non-negative fraction `num / den` (den > 0).
struct Fraction {
  std::uint64_t num = 0;
  std::uint64_t den = 1;
  double value() const { return static_cast<double>(num) / static_cast<double>(den); }
};

// -1, 0 or 1 as a/b is below, equal to or above c/d, by continued fractions,
// so no product can overflow.
int compare(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
  int sign = 1;
  for (;;) {
    std::uint64_t qa = a / b;
    std::uint64_t qc = c / d;
    if (qa != qc) return qa < qc ? -sign : sign;
    std::uint64_t ra = a % b;
    std::uint64_t rc = c % d;
    if (ra == 0 && rc == 0) return 0;
    if (ra == 0) return -sign;
    if (rc == 0) return sign;
    // ra/b against rc/d is b/ra against d/rc, the other way round.
    a = b;
    b = ra;
    c = d;
    d = rc;
    sign = -sign;
  }
}

int compare(const Fraction& x, const Fraction& y) { return compare(x.num, x.den, y.num, y.den); }

std::uint64_t gcd(std::uint64_t a, std::uint64_t b) {
  while (b != 0) {
    std::uint64_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// Strings longer than this are compared in floating point: their exact
// fractions could overflow 64 bits.
constexpr std::size_t kExactLimit = 1u << 18;

// The similarity as an exact fraction in `exact`, or false when the strings
// are too long for one (then only `approx` holds it).
bool similarity(const List<std::uint32_t>& a, const List<std::uint32_t>& b, Fraction& exact,
                double& approx) {
  std::size_t la = a.size();
  std::size_t lb = b.size();
  approx = 0;
  if (la == 0 && lb == 0) {
    approx = 1;
    exact = Fraction{1, 1};
    return true;
  }
  exact = Fraction{0, 1};
  if (la == 0 || lb == 0) return true;
  std::size_t longer = la > lb ? la : lb;
  std::size_t window = longer / 2 > 0 ? longer / 2 - 1 : 0;
  // Which characters of `b` are matched, and the matched ones of `a` in order.
  auto* b_matched = arena_array<bool>(lb);
  std::memset(b_matched, 0, lb);
  List<std::uint32_t> a_chars;
  for (std::size_t i = 0; i < la; ++i) {
    std::size_t lo = i > window ? i - window : 0;
    std::size_t hi = i + window + 1 < lb ? i + window + 1 : lb;
    for (std::size_t j = lo; j < hi; ++j) {
      if (!b_matched[j] && a[i] == b[j]) {
        b_matched[j] = true;
        a_chars.push_back(a[i]);
        break;
      }
    }
  }
  std::uint64_t m = a_chars.size();
  if (m == 0) return true;
  std::uint64_t differing = 0;
  std::size_t k = 0;
  for (std::size_t j = 0; j < lb; ++j) {
    if (!b_matched[j]) continue;
    if (b[j] != a_chars[k]) ++differing;
    ++k;
  }
  std::uint64_t t = differing / 2;
  std::uint64_t prefix = 0;
  while (prefix < 4 && prefix < la && prefix < lb && a[prefix] == b[prefix]) ++prefix;

  double jaro =
      (static_cast<double>(m) / la + static_cast<double>(m) / lb + static_cast<double>(m - t) / m) /
      3.0;
  approx = jaro > 0.7 ? jaro + 0.1 * prefix * (1.0 - jaro) : jaro;
  if (la > kExactLimit || lb > kExactLimit) return false;

  // Jaro = (m*m*lb + m*m*la + (m-t)*la*lb) / (3*la*lb*m).
  std::uint64_t ua = la;
  std::uint64_t ub = lb;
  Fraction j{m * m * ub + m * m * ua + (m - t) * ua * ub, 3 * ua * ub * m};
  std::uint64_t g = gcd(j.num, j.den);
  j.num /= g;
  j.den /= g;
  // Winkler applies above 7/10: J + p/10 * (1 - J) = (J*(10-p) + p) / 10.
  exact = j;
  if (compare(j, Fraction{7, 10}) <= 0) return true;
  Fraction w{j.num * (10 - prefix) + prefix * j.den, 10 * j.den};
  g = gcd(w.num, w.den);
  w.num /= g;
  w.den /= g;
  exact = w;
  return true;
}

}  // namespace

double jaro_winkler(std::string_view a, std::string_view b) {
  Fraction exact;
  double approx = 0;
  return similarity(scalars(a), scalars(b), exact, approx) ? exact.value() : approx;
}

std::size_t most_similar(std::string_view key, const std::string_view* alternatives,
                         std::size_t count) {
  List<std::uint32_t> k = scalars(key);
  const Fraction threshold{4, 5};
  std::size_t best = count;
  Fraction best_exact;
  double best_approx = 0;
  bool best_is_exact = false;
  for (std::size_t i = 0; i < count; ++i) {
    Fraction exact;
    double approx = 0;
    const bool is_exact = similarity(k, scalars(alternatives[i]), exact, approx);
    bool above = is_exact ? compare(exact, threshold) > 0 : approx > 0.8;
    if (!above) continue;
    bool better = best == count;
    if (!better) {
      better = is_exact && best_is_exact ? compare(exact, best_exact) > 0 : approx > best_approx;
    }
    if (!better) continue;
    best = i;
    best_is_exact = is_exact;
    if (is_exact) best_exact = exact;
    best_approx = approx;
  }
  return best;
}

std::optional<std::string> did_you_mean(std::string_view key,
                                        const std::vector<std::string_view>& alternatives) {
  const std::size_t best = most_similar(key, alternatives.data(), alternatives.size());
  if (best == alternatives.size()) return std::nullopt;
  return std::string(alternatives[best]);
}

}  // namespace tarvex
