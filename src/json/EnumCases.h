// Raw values of enumerations: each enumeration declares one table of its cases and
// their stored texts, and these helpers convert both ways through it.
//
//   enum class GradientDirection { across, down, diagonal };
//   constexpr EnumCase<GradientDirection> kGradientDirectionCases[] = {...};
//   constexpr std::span<const EnumCase<GradientDirection>> enumCases(GradientDirection) {
//     return kGradientDirectionCases;
//   }
//
// An enumeration with more texts per case gives its table rows of its own type, with the
// `value` and `raw` members and one member per further text, and reads them with enumRow.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kd {

template <class E>
struct EnumCase {
  E value;
  std::string_view raw;
};

template <class E>
concept RawEnum = requires(E e) {
  enumCases(e);
};

// The stored text of a case; empty for a value outside the table.
template <RawEnum E>
constexpr std::string_view rawValue(E value) {
  for (const auto& c : enumCases(E{})) {
    if (c.value == value) return c.raw;
  }
  return {};
}

// The case whose stored text is exactly `raw` (case-sensitive), if any.
template <RawEnum E>
constexpr std::optional<E> enumFromRaw(std::string_view raw) {
  for (const auto& c : enumCases(E{})) {
    if (c.raw == raw) return c.value;
  }
  return std::nullopt;
}

// The table row of a case; null for a value outside the table.
template <RawEnum E>
constexpr auto enumRow(E value) -> decltype(&*enumCases(E{}).begin()) {
  for (const auto& c : enumCases(E{})) {
    if (c.value == value) return &c;
  }
  return nullptr;
}

// Every case, in declaration order.
template <RawEnum E>
std::vector<E> allCases() {
  std::vector<E> result;
  for (const auto& c : enumCases(E{})) result.push_back(c.value);
  return result;
}

}  // namespace kd
