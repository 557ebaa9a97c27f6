#include "base/ExactDecimal.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "base/ExtendedBits.h"
#include "base/TextBasics.h"

namespace exact_decimal {
namespace {

// A point halfway between two neighbouring extended values has fewer significant digits than
// this, so digits beyond it never decide the rounding; they only tell that something non-zero
// follows.
constexpr std::size_t kMaxDigits = 12000;

// The powers of ten that an extended value holds exactly.
constexpr long double kExactPowers[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                        1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                        1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// An unsigned integer of any size, in 32-bit limbs, least significant first, with no zero limb at
// the top.
class BigInt {
public:
    bool IsZero() const { return limbs_.empty(); }

    void MulAdd(std::uint32_t mul, std::uint32_t add) {
        std::uint64_t carry = add;
        for (std::uint32_t& l : limbs_) {
            const std::uint64_t p = static_cast<std::uint64_t>(l) * mul + carry;
            l = static_cast<std::uint32_t>(p);
            carry = p >> 32;
        }
        if (carry) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

    void MulPow5(std::int64_t n) {
        for (; n >= 13; n -= 13) MulAdd(1220703125u, 0); // 5^13, the largest power below 2^32
        std::uint32_t p = 1;
        for (; n > 0; --n) p *= 5;
        if (p != 1) MulAdd(p, 0);
    }

    void ShiftLeft(std::int64_t bits) {
        if (IsZero() || bits <= 0) return;
        const std::size_t whole = static_cast<std::size_t>(bits / 32);
        const unsigned part = static_cast<unsigned>(bits % 32);
        if (part) {
            std::uint32_t carry = 0;
            for (std::uint32_t& l : limbs_) {
                const std::uint32_t next = l >> (32 - part);
                l = (l << part) | carry;
                carry = next;
            }
            if (carry) limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), whole, 0);
    }

    void ShiftRightOne() {
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << 31 : 0;
            limbs_[i] = (limbs_[i] >> 1) | high;
        }
        Normalize();
    }

    std::int64_t BitLength() const {
        if (IsZero()) return 0;
        std::uint32_t top = limbs_.back();
        int bits = 0;
        while (top) {
            ++bits;
            top >>= 1;
        }
        return static_cast<std::int64_t>(limbs_.size() - 1) * 32 + bits;
    }

    bool Bit(std::int64_t i) const {
        const std::size_t limb = static_cast<std::size_t>(i / 32);
        return limb < limbs_.size() && ((limbs_[limb] >> (i % 32)) & 1u);
    }

    bool AnyBitBelow(std::int64_t bits) const {
        for (std::int64_t i = 0; i < bits; ++i)
            if (Bit(i)) return true;
        return false;
    }

    int Compare(const BigInt& o) const {
        if (limbs_.size() != o.limbs_.size()) return limbs_.size() < o.limbs_.size() ? -1 : 1;
        for (std::size_t i = limbs_.size(); i-- > 0;)
            if (limbs_[i] != o.limbs_[i]) return limbs_[i] < o.limbs_[i] ? -1 : 1;
        return 0;
    }

    // *this -= o, where o is not larger.
    void Subtract(const BigInt& o) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::int64_t d = static_cast<std::int64_t>(limbs_[i]) - borrow -
                             (i < o.limbs_.size() ? static_cast<std::int64_t>(o.limbs_[i]) : 0);
            borrow = d < 0;
            limbs_[i] = static_cast<std::uint32_t>(d + (borrow << 32));
        }
        Normalize();
    }

private:
    void Normalize() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;
};

#if defined(__SIZEOF_INT128__)
using Wide = unsigned __int128;
#else
// 32-bit targets have no 128-bit integer: the few operations the rounding and the exact path need,
// on two 64-bit halves. (Only the 128-bit path below needs division; it is left out there.)
struct Wide {
    std::uint64_t hi = 0, lo = 0;
    constexpr Wide() = default;
    constexpr Wide(std::uint64_t v) : lo(v) {} // NOLINT: converts like the built-in integer
    constexpr Wide(std::uint64_t h, std::uint64_t l) : hi(h), lo(l) {}
    explicit constexpr operator bool() const { return (hi | lo) != 0; }
    // Exact whenever the value fits the target's precision, which is where it is used.
    explicit operator long double() const {
        return std::ldexp(static_cast<long double>(hi), 64) + static_cast<long double>(lo);
    }
    explicit operator double() const { return static_cast<double>(static_cast<long double>(*this)); }
    friend constexpr Wide operator<<(Wide a, std::int64_t s) {
        if (s <= 0) return a;
        if (s >= 128) return {};
        if (s >= 64) return {a.lo << (s - 64), 0};
        return {(a.hi << s) | (a.lo >> (64 - s)), a.lo << s};
    }
    friend constexpr Wide operator>>(Wide a, std::int64_t s) {
        if (s <= 0) return a;
        if (s >= 128) return {};
        if (s >= 64) return {0, a.hi >> (s - 64)};
        return {a.hi >> s, (a.lo >> s) | (a.hi << (64 - s))};
    }
    friend constexpr Wide operator|(Wide a, Wide b) { return {a.hi | b.hi, a.lo | b.lo}; }
    friend constexpr Wide operator&(Wide a, Wide b) { return {a.hi & b.hi, a.lo & b.lo}; }
    friend constexpr Wide operator-(Wide a, Wide b) {
        return {a.hi - b.hi - (a.lo < b.lo ? 1 : 0), a.lo - b.lo};
    }
    friend constexpr bool operator==(Wide a, Wide b) { return a.hi == b.hi && a.lo == b.lo; }
    friend constexpr bool operator>(Wide a, Wide b) { return a.hi != b.hi ? a.hi > b.hi : a.lo > b.lo; }
    Wide& operator|=(Wide b) { return *this = *this | b; }
    Wide& operator>>=(std::int64_t s) { return *this = *this >> s; }
    Wide& operator++() {
        if (++lo == 0) ++hi;
        return *this;
    }
};
#endif

int BitLength(Wide v) {
#if defined(__SIZEOF_INT128__)
    const auto hi = static_cast<std::uint64_t>(v >> 64), lo = static_cast<std::uint64_t>(v);
#else
    const std::uint64_t hi = v.hi, lo = v.lo;
#endif
    return hi ? 64 + static_cast<int>(std::bit_width(hi)) : static_cast<int>(std::bit_width(lo));
}

// The significant digits of a decimal number: value = digits × 10^exponent, with neither leading
// nor trailing zeros, kept as the two pieces of the text they come from.
struct Significand {
    std::string_view whole, fraction;
    std::int64_t exponent = 0;
    bool more = false; // non-zero digits were dropped after kMaxDigits

    std::size_t Size() const { return whole.size() + fraction.size(); }
    char At(std::size_t i) const { return i < whole.size() ? whole[i] : fraction[i - whole.size()]; }
};

Significand Split(std::string_view digits, std::size_t point) {
    Significand s;
    s.whole = digits.substr(0, std::min(point, digits.size()));
    s.fraction = point < digits.size() ? digits.substr(point + 1) : std::string_view();
    const std::size_t w0 = s.whole.find_first_not_of('0');
    s.whole = w0 == std::string_view::npos ? std::string_view() : s.whole.substr(w0);
    const std::size_t f1 = s.fraction.find_last_not_of('0');
    s.fraction = f1 == std::string_view::npos ? std::string_view() : s.fraction.substr(0, f1 + 1);
    s.exponent = -static_cast<std::int64_t>(s.fraction.size());
    if (s.fraction.empty()) {
        const std::size_t w1 = s.whole.find_last_not_of('0');
        if (w1 != std::string_view::npos) {
            s.exponent = static_cast<std::int64_t>(s.whole.size() - (w1 + 1));
            s.whole = s.whole.substr(0, w1 + 1);
        }
    }
    if (s.whole.empty()) {
        const std::size_t f0 = s.fraction.find_first_not_of('0');
        s.fraction = f0 == std::string_view::npos ? std::string_view() : s.fraction.substr(f0);
    }
    if (s.Size() > kMaxDigits) {
        // The last digit kept is followed by at least the non-zero last digit.
        const std::size_t drop = s.Size() - kMaxDigits;
        s.exponent += static_cast<std::int64_t>(drop);
        if (s.fraction.size() >= drop) {
            s.fraction.remove_suffix(drop);
        } else {
            s.whole.remove_suffix(drop - s.fraction.size());
            s.fraction = std::string_view();
        }
        s.more = true;
    }
    return s;
}

std::uint64_t Low64(Wide v) {
#if defined(__SIZEOF_INT128__)
    return static_cast<std::uint64_t>(v);
#else
    return v.lo;
#endif
}

// m × 2^e as T, m within T's precision: an extended value composed from its bits.
template <typename T> T Scaled(std::uint64_t m, std::int64_t e) {
    if constexpr (std::is_same_v<T, long double>) {
        static_assert(std::numeric_limits<long double>::digits <= 64);
        return extended_bits::Compose(m, static_cast<int>(e));
    } else {
        return std::ldexp(static_cast<T>(m), static_cast<int>(e));
    }
}

// q × 2^k rounded to T (ties to even), where `more` tells that the exact value is a little above
// q × 2^k.
template <typename T> T RoundToNearest(Wide q, std::int64_t k, bool more) {
    constexpr int precision = std::numeric_limits<T>::digits;
    constexpr std::int64_t lowest = std::numeric_limits<T>::min_exponent - precision; // denormal step
    const std::int64_t length = BitLength(q) + k;
    std::int64_t unit = std::max(length - precision, lowest);
    const std::int64_t shift = unit - k;
    if (shift <= 0) return Scaled<T>(Low64(q), k); // q is within the precision
    if (shift >= 128) return 0;                    // below half the smallest step
    Wide m = q >> shift;
    const Wide rest = q & ((Wide(1) << shift) - 1);
    const Wide half = Wide(1) << (shift - 1);
    if (rest > half || (rest == half && (more || (m & 1)))) ++m;
    if (BitLength(m) > precision) { // rounded up to the next power of two
        m >>= 1;
        ++unit;
    }
    return Scaled<T>(Low64(m), unit);
}

// The exact path for any number of digits: the digits as an integer, scaled by the power of ten
// exactly, and the leading 72 bits kept with a note of whether anything non-zero is left.
template <typename T> T NearestSlow(const Significand& s) {
    BigInt n;
    const std::size_t size = s.Size();
    for (std::size_t i = 0; i < size;) {
        std::uint32_t chunk = 0, scale = 1;
        for (int d = 0; d < 9 && i < size; ++d, ++i) {
            chunk = chunk * 10 + static_cast<std::uint32_t>(s.At(i) - '0');
            scale *= 10;
        }
        n.MulAdd(scale, chunk);
    }
    constexpr int kept = 72;
    bool more = s.more;
    Wide q = 0;
    std::int64_t k = 0;
    if (s.exponent >= 0) {
        n.MulPow5(s.exponent);
        n.ShiftLeft(s.exponent);
        const std::int64_t length = n.BitLength();
        const std::int64_t from = std::max<std::int64_t>(length - kept, 0);
        for (std::int64_t i = length - 1; i >= from; --i) q = (q << 1) | static_cast<Wide>(n.Bit(i));
        more = more || n.AnyBitBelow(from);
        k = from;
    } else {
        // n / 5^f × 2^-f: the quotient to 72 bits by long division, the remainder as `more`.
        const std::int64_t f = -s.exponent;
        BigInt d;
        d.MulAdd(1, 1);
        d.MulPow5(f);
        const std::int64_t scale = kept - 1 + d.BitLength() - n.BitLength();
        if (scale > 0)
            n.ShiftLeft(scale);
        else
            d.ShiftLeft(-scale);
        d.ShiftLeft(kept);
        for (int i = kept; i >= 0; --i) {
            if (n.Compare(d) >= 0) {
                n.Subtract(d);
                q |= Wide(1) << i;
            }
            d.ShiftRightOne();
        }
        more = more || !n.IsZero();
        k = -scale - f;
    }
    return RoundToNearest<T>(q, k, more);
}

// The exact path for up to 38 digits and a power of ten up to 10^±27 (5^27 < 2^63), in 128-bit
// integers: the digits times 5^e, or divided by 5^f to at least 68 bits with the remainder as
// `more`. Answers false where the numbers do not fit.
template <typename T> bool NearestMedium(const Significand& s, T& result) {
#if !defined(__SIZEOF_INT128__)
    (void)s;
    (void)result;
    return false;
#else
    const std::size_t size = s.Size();
    if (size > 38 || s.exponent < -27 || s.exponent > 27) return false;
    Wide n = 0;
    for (std::size_t i = 0; i < size; ++i) n = n * 10 + static_cast<unsigned>(s.At(i) - '0');
    std::uint64_t power = 1;
    for (std::int64_t i = 0; i < (s.exponent < 0 ? -s.exponent : s.exponent); ++i) power *= 5;
    if (s.exponent >= 0) {
        if (n > ~Wide(0) / power) return false;
        result = RoundToNearest<T>(n * power, s.exponent, s.more);
        return true;
    }
    Wide q = n / power, rest = n % power;
    std::int64_t k = 0;
    while (BitLength(q) < 68) {
        q = (q << 60) | ((rest << 60) / power);
        rest = (rest << 60) % power;
        k += 60;
    }
    result = RoundToNearest<T>(q, -k + s.exponent, s.more || rest != 0);
    return true;
#endif
}

template <typename T> T Nearest(const Significand& s) {
    const std::size_t size = s.Size();
    if (size == 0) return 0;
    // Far beyond the largest value, or below half the smallest: no need to compute.
    const std::int64_t magnitude = static_cast<std::int64_t>(size) + s.exponent; // value < 10^magnitude
    if (magnitude - 1 > std::numeric_limits<T>::max_exponent10) return std::numeric_limits<T>::infinity();
    if (magnitude < std::numeric_limits<T>::min_exponent10 - std::numeric_limits<T>::digits10 - 3) return 0;
    T result = 0;
    if (NearestMedium(s, result)) return result;
    return NearestSlow<T>(s);
}

} // namespace

double NearestDouble(std::string_view digits, std::size_t point) {
    if (point >= digits.size()) point = std::string_view::npos;
    std::string copy;
    if (point != std::string_view::npos && digits[point] != '.') {
        copy.assign(digits);
        copy[point] = '.';
        digits = copy;
    }
    if (!digits.empty() && point == digits.size() - 1) digits.remove_suffix(1); // "12." is 12
    if (digits.empty()) return 0;
    double v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // Too large when a whole digit is non-zero, else too small.
        const std::string_view whole = digits.substr(0, std::min(point, digits.size()));
        return whole.find_first_not_of('0') != std::string_view::npos
                   ? std::numeric_limits<double>::infinity()
                   : 0.0;
    }
    return ec == std::errc() ? v : 0.0;
}

long double NearestExtended(std::string_view digits, std::size_t point) {
    const Significand s = Split(digits, point);
    // Most numbers have at most 19 digits and a small exponent: the digits and the power of ten
    // are then exact, and one multiplication or division rounds once, correctly.
    const std::size_t size = s.Size();
    if (size == 0) return 0;
    if (size <= 19 && !s.more && s.exponent >= -27 && s.exponent <= 27) {
        std::uint64_t n = 0;
        for (std::size_t i = 0; i < size; ++i) n = n * 10 + static_cast<std::uint64_t>(s.At(i) - '0');
        const long double v = static_cast<long double>(n);
        return s.exponent >= 0 ? v * kExactPowers[s.exponent] : v / kExactPowers[-s.exponent];
    }
    return Nearest<long double>(s);
}

namespace {

#if defined(__SIZEOF_INT128__)
constexpr std::uint64_t kPowersOfTen[] = {1ULL,
                                          10ULL,
                                          100ULL,
                                          1000ULL,
                                          10000ULL,
                                          100000ULL,
                                          1000000ULL,
                                          10000000ULL,
                                          100000000ULL,
                                          1000000000ULL,
                                          10000000000ULL,
                                          100000000000ULL,
                                          1000000000000ULL,
                                          10000000000000ULL,
                                          100000000000000ULL,
                                          1000000000000000ULL,
                                          10000000000000000ULL,
                                          100000000000000000ULL,
                                          1000000000000000000ULL,
                                          10000000000000000000ULL};

// An extended value as its 64-bit mantissa over a power of two, split into the whole part and the
// rest: rest / 2^shift is the fraction, and one step of the value's grid is 1 / 2^shift.
struct FixedPoint {
    std::uint64_t Whole = 0;
    Wide Rest = 0;
    int Shift = 0;
};

// Whether the nearest text with this many decimals (at most 19) reads back to the value, in exact
// integers: 1 with its units, 0 when it does not, -1 when a tie leaves it to the general way.
// The text reads back when it lies closer to the value than half a step of the grid.
int ReadsBackWith(const FixedPoint& v, int decimals, std::uint64_t& units) {
    const Wide power = kPowersOfTen[decimals];
    const Wide scaled = v.Rest * power; // below 2^64 * 10^19
    const Wide q = scaled >> v.Shift;
    const Wide r = scaled - (q << v.Shift);
    const Wide half = Wide(1) << (v.Shift - 1);
    if (r == half) return -1;
    const bool up = r > half;
    units = static_cast<std::uint64_t>(q) + (up ? 1 : 0);
    const Wide twice = 2 * (up ? (Wide(1) << v.Shift) - r : r);
    if (twice == power) return -1;
    return twice < power ? 1 : 0;
}

// The shortest text for most extended values, without the general conversion: the fewest
// decimals whose nearest text reads back, found by halving (a text that reads back still does
// with one decimal more). If any text with some number of decimals reads back, the nearest one
// does, except at a power of two, where the values below lie closer together than those above;
// those, ties and the far ends of the range are left to the general way.
bool AppendShortestQuickly(std::string& out, long double value) {
    static_assert(std::numeric_limits<long double>::digits == 64 ||
                  std::numeric_limits<long double>::digits == 53);
    constexpr int kDigits = std::numeric_limits<long double>::digits;
    const long double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-8L && magnitude < 1e18L)) return false;
    // magnitude = mantissa / 2^kDigits * 2^exponent, the mantissa's top bit set.
    std::uint64_t mantissa = 0;
    int exponent = 0;
    extended_bits::Decompose(magnitude, mantissa, exponent);
    mantissa >>= 64 - kDigits;
    if (mantissa == std::uint64_t{1} << (kDigits - 1)) return false; // a power of two
    FixedPoint v;
    v.Shift = kDigits - exponent; // 4..90 in this range
    v.Whole = v.Shift >= 64 ? 0 : mantissa >> v.Shift;
    v.Rest = Wide(mantissa) - (Wide(v.Whole) << v.Shift);
    // With d decimals where 10^-d is below a step of the grid, the nearest text lies within half a
    // step and reads back: d = floor(Shift * log10(2)) + 1 (the product in fixed point). The
    // answer is that d or, less often, fewer; the search halves only below d - 1.
    std::uint64_t best = 0;
    int decimals = std::min(19, ((v.Shift * 78913) >> 18) + 1);
    if (ReadsBackWith(v, decimals, best) != 1) return false;
    int low = 0; // the answer lies in low..decimals
    if (decimals > 0) {
        std::uint64_t units = 0;
        const int fewer = ReadsBackWith(v, decimals - 1, units);
        if (fewer < 0) return false;
        if (fewer == 0) {
            low = decimals;
        } else {
            best = units;
            --decimals;
        }
    }
    while (low < decimals) {
        const int mid = (low + decimals) / 2;
        std::uint64_t units = 0;
        const int answer = ReadsBackWith(v, mid, units);
        if (answer < 0) return false;
        if (answer == 1) {
            best = units;
            decimals = mid;
        } else {
            low = mid + 1;
        }
    }
    std::uint64_t whole = v.Whole;
    if (decimals == 0) {
        whole += best; // the fraction rounded up to a whole one
    } else if (best >= kPowersOfTen[decimals]) {
        ++whole;
        best -= kPowersOfTen[decimals];
    }
    // Written from the last digit, two at a time.
    char buf[64];
    char* p = buf + sizeof buf;
    int d = decimals;
    for (; d >= 2; d -= 2, best /= 100) {
        p -= 2;
        text_basics::WriteTwoDigits(p, static_cast<unsigned>(best % 100));
    }
    if (d) *--p = static_cast<char>('0' + best % 10);
    if (decimals > 0) *--p = '.';
    for (; whole >= 100; whole /= 100) {
        p -= 2;
        text_basics::WriteTwoDigits(p, static_cast<unsigned>(whole % 100));
    }
    if (whole >= 10) {
        p -= 2;
        text_basics::WriteTwoDigits(p, static_cast<unsigned>(whole));
    } else {
        *--p = static_cast<char>('0' + whole);
    }
    if (std::signbit(value)) *--p = '-';
    out.append(p, static_cast<std::size_t>(buf + sizeof buf - p));
    return true;
}
#else
bool AppendShortestQuickly(std::string&, long double) {
    return false;
}
#endif

template <typename T> void Shortest(std::string& out, T value) {
    // Fixed notation of the largest extended value has 4933 digits, of the smallest about 4970.
    char buf[5120];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec == std::errc()) out.append(buf, end);
}

template <typename T> void Compact(std::string& out, T value) {
    const std::size_t start = out.size();
    AppendShortest(out, value);
    if (out.size() - start <= kLongestPlain) return;
    out.resize(start);
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    if (ec == std::errc()) out.append(buf, end);
}

// Digits from text[at] on; their count.
std::size_t Digits(std::string_view text, std::size_t at) {
    std::size_t n = 0;
    while (at + n < text.size() && text[at + n] >= '0' && text[at + n] <= '9') ++n;
    return n;
}

template <typename T> bool Exact(std::string_view text, T& value) {
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++at;
    const std::size_t begin = at;
    std::size_t whole = Digits(text, at);
    if (whole == 0) return false;
    at += whole;
    std::size_t point = std::string_view::npos;
    if (at < text.size() && text[at] == '.') {
        const std::size_t decimals = Digits(text, at + 1);
        if (decimals == 0) return false;
        point = at - begin;
        at += 1 + decimals;
    }
    const std::string_view digits = text.substr(begin, at - begin);
    std::int64_t exponent = 0;
    if (at < text.size()) {
        if (text[at] != 'e' && text[at] != 'E') return false;
        ++at;
        bool down = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) down = text[at++] == '-';
        const std::size_t n = Digits(text, at);
        if (n == 0 || at + n != text.size()) return false;
        for (std::size_t i = 0; i < n; ++i) {
            // Beyond any value's range either way: the digits alone decide it then.
            exponent = std::min<std::int64_t>(exponent * 10 + (text[at + i] - '0'), 1000000);
        }
        if (down) exponent = -exponent;
    }
    T magnitude;
    if (exponent == 0) {
        if constexpr (std::is_same_v<T, double>)
            magnitude = NearestDouble(digits, point);
        else
            magnitude = NearestExtended(digits, point);
    } else {
        Significand s = Split(digits, point);
        s.exponent += exponent;
        magnitude = s.Size() == 0 ? T(0) : Nearest<T>(s);
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

void AppendCompact(std::string& out, double value) {
    Compact(out, value);
}

void AppendCompact(std::string& out, long double value) {
    Compact(out, value);
}

bool ReadExact(std::string_view text, double& value) {
    return Exact(text, value);
}

bool ReadExact(std::string_view text, long double& value) {
    return Exact(text, value);
}

void AppendShortest(std::string& out, double value) {
    Shortest(out, value);
}

void AppendShortest(std::string& out, long double value) {
    if (AppendShortestQuickly(out, value)) return;
    Shortest(out, value);
}

} // namespace exact_decimal
