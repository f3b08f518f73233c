#include "numtext/power_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/real_bits.h"
#include "numtext/number_text.h"

namespace integrale {
namespace {

// A non-negative integer of any size, little-endian in 32-bit limbs: just enough arithmetic to
// build 10^k exactly and round it to 64 bits, independently of any floating-point unit.
class BigInteger {
 public:
  explicit BigInteger(std::uint64_t value)
      : limbs_{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)} {
    Normalize();
  }

  void Add(std::uint32_t term) {
    std::uint64_t carry = term;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t sum = std::uint64_t{limb} + carry;
      limb = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    if (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
  }

  void MultiplyBy(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
  }

  int BitLength() const {
    int bits = static_cast<int>(limbs_.size() - 1) * 32;
    for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) {
      ++bits;
    }
    return bits;
  }

  bool Bit(int i) const {
    if (i < 0) {
      return false;
    }
    return ((limbs_[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1) != 0;
  }

  bool AnyBitBelow(int i) const {
    for (int j = 0; j < i; ++j) {
      if (Bit(j)) {
        return true;
      }
    }
    return false;
  }

 private:
  void Normalize() {
    while (limbs_.size() > 1 && limbs_.back() == 0) {
      limbs_.pop_back();
    }
  }

  std::vector<std::uint32_t> limbs_;
};

// The bits of the value rounded to a 64-bit significand, to nearest, ties to even.
RealBits RoundedToReal(const BigInteger& n) {
  const int length = n.BitLength();
  const int dropped = length > 64 ? length - 64 : 0;
  std::uint64_t significand = 0;
  for (int i = length - 1; i >= dropped; --i) {
    significand = (significand << 1) | (n.Bit(i) ? 1u : 0u);
  }
  significand <<= 64 - (length - dropped);
  int exponent = length - 1;  // of the leading bit
  const bool half = n.Bit(dropped - 1);
  const bool beyond_half = n.AnyBitBelow(dropped - 1);
  if (half && (beyond_half || (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {  // carried out of 64 bits: 2^64 at the next exponent
      significand = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  return RealBits{significand, static_cast<std::uint16_t>(exponent + RealBits::kExponentBias)};
}

void ExpectPowersOfTen(const Real* table, std::size_t count, int first, int step,
                       const char* name) {
  BigInteger power(1);
  int k = 0;
  for (std::size_t i = 0; i < count; ++i) {
    for (const int target = first + static_cast<int>(i) * step; k < target; ++k) {
      power.MultiplyBy(10);
    }
    const RealBits want = RoundedToReal(power);
    const RealBits got = RealBits::Of(table[i]);
    EXPECT_EQ(want.sign_exponent, got.sign_exponent) << name << " 10^" << k;
    EXPECT_EQ(want.significand, got.significand) << name << " 10^" << k;
  }
}

TEST(PowerTables, HoldTheCorrectlyRoundedPowersOfTen) {
  ExpectPowersOfTen(kSmallPowersOfTen.data(), kSmallPowersOfTen.size(), 0, 1, "small");
  ExpectPowersOfTen(kMiddlePowersOfTen.data(), kMiddlePowersOfTen.size(), 32, 32, "middle");
  ExpectPowersOfTen(kLargePowersOfTen.data(), kLargePowersOfTen.size(), 512, 512, "large");
}

// The reference must itself round as the unit does: 10^28 = 5^28 · 2^28, with 5^28 of 65 bits,
// is a tie, so the table depends on it. 2^65 − 1 and 2^65 − 3 are ties with an odd and an even
// 64-bit head; the first carries into the next exponent.
TEST(PowerTables, ReferenceRoundsTiesToEven) {
  BigInteger odd_tie(~std::uint64_t{0});
  odd_tie.MultiplyBy(2);
  odd_tie.Add(1);
  BigInteger even_tie(~std::uint64_t{1});
  even_tie.MultiplyBy(2);
  even_tie.Add(1);
  const RealBits up = RoundedToReal(odd_tie);
  EXPECT_EQ(std::uint64_t{1} << 63, up.significand);
  EXPECT_EQ(65 + RealBits::kExponentBias, up.sign_exponent);
  EXPECT_EQ(~std::uint64_t{1}, RoundedToReal(even_tie).significand);
}

}  // namespace
}  // namespace integrale
