// Apple-event descriptors as our own values, and their byte form.
//
// A descriptor is a four-character type code and one value: nothing, a code (a type or
// an enumeration), a 32-bit integer, a Boolean, a double, UTF-8 text, raw data, a list
// of descriptors, or a record of keyword and descriptor pairs kept in the order they
// were set. Object specifiers are records of type 'obj '; a process address is the
// integer process id with type 'kpid'. Codes are the 32-bit big-endian values of four
// ASCII characters ('core' is 0x636F7265).
//
// Byte form, every number big-endian:
//   descriptor = type:u32  kind:u8  length:u32  payload[length]
//   kind       = 0 null (no payload), 1 code (u32), 2 integer (i32), 3 Boolean (u8 0 or
//                1), 4 double (IEEE 754, 8 bytes), 5 text (UTF-8), 6 data (bytes),
//                7 list (count:u32, then count descriptors), 8 record (count:u32, then
//                count times keyword:u32 and a descriptor)
// A payload must be used up exactly. The decoder refuses anything else (an unknown
// kind, a short or long payload, nesting deeper than kMaxDescriptorDepth), never reads
// past its input and never allocates more than its input could hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kd::platform {

using FourCharCode = std::uint32_t;

// 'abcd' as its 32-bit value.
constexpr FourCharCode fourCharCode(const char (&text)[5]) {
  return (FourCharCode(std::uint8_t(text[0])) << 24) | (FourCharCode(std::uint8_t(text[1])) << 16) |
         (FourCharCode(std::uint8_t(text[2])) << 8) | FourCharCode(std::uint8_t(text[3]));
}

// The four characters of `code`, for messages and logs.
std::string fourCharText(FourCharCode code);

inline constexpr FourCharCode kTypeNull = fourCharCode("null");
inline constexpr FourCharCode kTypeType = fourCharCode("type");
inline constexpr FourCharCode kTypeEnumerated = fourCharCode("enum");
inline constexpr FourCharCode kTypeInteger = fourCharCode("long");
inline constexpr FourCharCode kTypeBoolean = fourCharCode("bool");
inline constexpr FourCharCode kTypeDouble = fourCharCode("doub");
inline constexpr FourCharCode kTypeText = fourCharCode("utf8");
inline constexpr FourCharCode kTypeData = fourCharCode("tdta");
inline constexpr FourCharCode kTypeList = fourCharCode("list");
inline constexpr FourCharCode kTypeRecord = fourCharCode("reco");
inline constexpr FourCharCode kTypeObjectSpecifier = fourCharCode("obj ");
inline constexpr FourCharCode kTypeProcessID = fourCharCode("kpid");

inline constexpr int kMaxDescriptorDepth = 32;

struct AEField;

struct AEDesc {
  struct Code {
    FourCharCode value = 0;
    bool operator==(const Code&) const = default;
  };
  using Data = std::vector<std::uint8_t>;
  using List = std::vector<AEDesc>;
  using Record = std::vector<AEField>;
  // The order is the kind's number in the byte form.
  using Value = std::variant<std::monostate, Code, std::int32_t, bool, double, std::string, Data, List, Record>;

  FourCharCode type = kTypeNull;
  Value value;

  static AEDesc null();
  static AEDesc typeCode(FourCharCode code);
  static AEDesc enumeration(FourCharCode code);
  static AEDesc integer(std::int32_t v);
  static AEDesc boolean(bool v);
  static AEDesc real(double v);
  static AEDesc text(std::string v);
  static AEDesc data(Data bytes, FourCharCode type = kTypeData);
  static AEDesc list(List items);
  static AEDesc record(Record fields, FourCharCode type = kTypeRecord);
  static AEDesc processID(std::int32_t pid);
  // An object specifier: the record 'want' (desired class), 'from' (container), 'form'
  // (key form) and 'seld' (key data), in that order, coerced to 'obj '.
  static AEDesc objectSpecifier(FourCharCode wantClass, AEDesc container, FourCharCode keyForm, AEDesc keyData);

  const Record* fields() const { return std::get_if<Record>(&value); }
  const List* items() const { return std::get_if<List>(&value); }
  // The record's first field with `keyword`; null when there is none or this is no record.
  const AEDesc* field(FourCharCode keyword) const;

  // Coercions as the system makes them; none when the value does not convert.
  // Boolean: a Boolean, the enumerations 'true' and 'fals', or the integers 0 and 1.
  std::optional<bool> asBoolean() const;
  // Integer: an integer, or a double that holds a 32-bit integer exactly.
  std::optional<std::int32_t> asInteger() const;
  std::optional<double> asDouble() const;
  std::optional<std::string> asText() const;
  // A type or enumeration's code.
  std::optional<FourCharCode> asCode() const;

  bool operator==(const AEDesc&) const = default;
};

struct AEField {
  FourCharCode keyword = 0;
  AEDesc desc;
  bool operator==(const AEField&) const = default;
};

inline AEDesc AEDesc::null() { return {}; }
inline AEDesc AEDesc::typeCode(FourCharCode code) { return {kTypeType, Code{code}}; }
inline AEDesc AEDesc::enumeration(FourCharCode code) { return {kTypeEnumerated, Code{code}}; }
inline AEDesc AEDesc::integer(std::int32_t v) { return {kTypeInteger, v}; }
inline AEDesc AEDesc::boolean(bool v) { return {kTypeBoolean, v}; }
inline AEDesc AEDesc::real(double v) { return {kTypeDouble, v}; }
inline AEDesc AEDesc::text(std::string v) { return {kTypeText, std::move(v)}; }
inline AEDesc AEDesc::data(Data bytes, FourCharCode type) { return {type, std::move(bytes)}; }
inline AEDesc AEDesc::list(List items) { return {kTypeList, std::move(items)}; }
inline AEDesc AEDesc::record(Record fields, FourCharCode type) { return {type, std::move(fields)}; }
inline AEDesc AEDesc::processID(std::int32_t pid) { return {kTypeProcessID, pid}; }

// Appends the byte form of `desc` to `out`.
void encodeDescriptor(const AEDesc& desc, std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> encodeDescriptor(const AEDesc& desc);

// The descriptor that `bytes` hold exactly; none when they are malformed.
std::optional<AEDesc> decodeDescriptor(std::span<const std::uint8_t> bytes);

// Reads a descriptor at the front of `bytes` and moves `bytes` past it; none when
// malformed (bytes then undefined).
std::optional<AEDesc> readDescriptor(std::span<const std::uint8_t>& bytes, int depth = 0);

}  // namespace kd::platform
