/*
 * Converts descriptors to and from bytes and gives typed access to their values. Encoding and
 * decoding are each a pair of functions that call each other: one handles the header, the other
 * the payload, and a list or record payload returns to the header function for each element.
 * Readers consume a span from the front, so the caller's view moves on as values are taken. The
 * kind byte is the index of the variant's alternative, which ties the decoder's cases to the order
 * of AEDesc::Value.
 */
#include "platform/AppleEventDescriptor.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace kd::platform {

namespace {

// The smallest byte form a descriptor can have: type, kind and length.
constexpr std::size_t kHeaderBytes = 9;

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v >> 24));
  out.push_back(std::uint8_t(v >> 16));
  out.push_back(std::uint8_t(v >> 8));
  out.push_back(std::uint8_t(v));
}

// Takes four bytes off the front of the span; with fewer left, it leaves the span untouched.
std::optional<std::uint32_t> takeU32(std::span<const std::uint8_t>& bytes) {
  if (bytes.size() < 4) return std::nullopt;
  const std::uint32_t v = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
                          (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
  bytes = bytes.subspan(4);
  return v;
}

// The payload of `desc`, appended to `out`.
void encodePayload(const AEDesc::Value& value, std::vector<std::uint8_t>& out) {
  // Each overload writes the payload alone; type, kind and length come from encodeDescriptor,
  // which lists and records call again for their elements.
  struct Visitor {
    std::vector<std::uint8_t>& out;
    void operator()(std::monostate) const {}
    void operator()(AEDesc::Code code) const { putU32(out, code.value); }
    void operator()(std::int32_t v) const { putU32(out, std::uint32_t(v)); }
    void operator()(bool v) const { out.push_back(v ? 1 : 0); }
    void operator()(double v) const {
      // The bit pattern is copied unchanged and sent high half first, so even a NaN keeps its
      // bits.
      const auto bits = std::bit_cast<std::uint64_t>(v);
      putU32(out, std::uint32_t(bits >> 32));
      putU32(out, std::uint32_t(bits));
    }
    void operator()(const std::string& v) const { out.insert(out.end(), v.begin(), v.end()); }
    void operator()(const AEDesc::Data& v) const { out.insert(out.end(), v.begin(), v.end()); }
    void operator()(const AEDesc::List& items) const {
      putU32(out, std::uint32_t(items.size()));
      for (const AEDesc& item : items) encodeDescriptor(item, out);
    }
    void operator()(const AEDesc::Record& fields) const {
      putU32(out, std::uint32_t(fields.size()));
      for (const AEField& f : fields) {
        putU32(out, f.keyword);
        encodeDescriptor(f.desc, out);
      }
    }
  };
  std::visit(Visitor{out}, value);
}

// The value of kind `kind` that `payload` holds exactly.
std::optional<AEDesc::Value> decodePayload(std::uint8_t kind, std::span<const std::uint8_t> payload, int depth) {
  switch (kind) {
    case 0:
      if (!payload.empty()) return std::nullopt;
      return AEDesc::Value{};
    case 1:
    case 2: {
      if (payload.size() != 4) return std::nullopt;
      // The size check above guarantees that takeU32 has a value to dereference.
      const std::uint32_t v = *takeU32(payload);
      if (kind == 1) return AEDesc::Value{AEDesc::Code{v}};
      return AEDesc::Value{std::int32_t(v)};
    }
    case 3:
      // A byte above 1 is refused rather than read as true, so each Boolean has just one byte
      // form.
      if (payload.size() != 1 || payload[0] > 1) return std::nullopt;
      return AEDesc::Value{payload[0] == 1};
    case 4: {
      if (payload.size() != 8) return std::nullopt;
      const std::uint64_t high = *takeU32(payload);
      const std::uint64_t low = *takeU32(payload);
      return AEDesc::Value{std::bit_cast<double>((high << 32) | low)};
    }
    case 5:
      return AEDesc::Value{std::string(payload.begin(), payload.end())};
    case 6:
      return AEDesc::Value{AEDesc::Data(payload.begin(), payload.end())};
    case 7:
    case 8: {
      const std::optional<std::uint32_t> count = takeU32(payload);
      // Each element needs at least a header (and a record's its keyword), so a count
      // the payload cannot hold is refused before anything is reserved.
      const std::size_t least = kind == 7 ? kHeaderBytes : kHeaderBytes + 4;
      // For a list payload of 22 bytes, 18 remain after the count and 18 / 9 allows at most 2
      // elements; a record needs 13 bytes for each field, so the same 18 bytes allow 1.
      if (!count || *count > payload.size() / least) return std::nullopt;
      AEDesc::List items;
      AEDesc::Record fields;
      for (std::uint32_t i = 0; i < *count; ++i) {
        std::optional<FourCharCode> keyword;
        if (kind == 8 && !(keyword = takeU32(payload))) return std::nullopt;
        // Reading moves the payload span past the element, so the next round starts at the
        // following one; the raised depth is what bounds the recursion.
        std::optional<AEDesc> item = readDescriptor(payload, depth + 1);
        if (!item) return std::nullopt;
        if (kind == 7) {
          items.push_back(std::move(*item));
        } else {
          fields.push_back({*keyword, std::move(*item)});
        }
      }
      // Bytes left after the last element mean that the count and the length disagree.
      if (!payload.empty()) return std::nullopt;
      if (kind == 7) return AEDesc::Value{std::move(items)};
      return AEDesc::Value{std::move(fields)};
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

// Shifts of 24, 16, 8 and 0 pick the bytes from the top, so 0x636F7265 gives "core"; bytes that
// are not printable are passed through unchanged.
std::string fourCharText(FourCharCode code) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) text[std::size_t(i)] = char(code >> (24 - 8 * i));
  return text;
}

// A container that is itself a specifier nests one level deeper, so a long chain of containers
// counts towards kMaxDescriptorDepth when it is decoded.
AEDesc AEDesc::objectSpecifier(FourCharCode wantClass, AEDesc container, FourCharCode keyForm, AEDesc keyData) {
  return record({{fourCharCode("want"), typeCode(wantClass)},
                 {fourCharCode("from"), std::move(container)},
                 {fourCharCode("form"), enumeration(keyForm)},
                 {fourCharCode("seld"), std::move(keyData)}},
                kTypeObjectSpecifier);
}

const AEDesc* AEDesc::field(FourCharCode keyword) const {
  const Record* record = fields();
  if (!record) return nullptr;
  for (const AEField& f : *record) {
    if (f.keyword == keyword) return &f.desc;
  }
  return nullptr;
}

std::optional<bool> AEDesc::asBoolean() const {
  if (const bool* b = std::get_if<bool>(&value)) return *b;
  if (const Code* c = std::get_if<Code>(&value)) {
    if (c->value == fourCharCode("true")) return true;
    if (c->value == fourCharCode("fals")) return false;
  }
  // Integers other than 0 and 1 have no Boolean reading, so 2 gives none rather than true.
  if (const std::int32_t* i = std::get_if<std::int32_t>(&value); i && (*i == 0 || *i == 1)) return *i == 1;
  return std::nullopt;
}

std::optional<std::int32_t> AEDesc::asInteger() const {
  if (const std::int32_t* i = std::get_if<std::int32_t>(&value)) return *i;
  // The range is tested before the cast, since converting a double outside the 32-bit range is
  // undefined; 3.0 gives 3, while 3.5 and NaN give none.
  if (const double* d = std::get_if<double>(&value);
      d && std::isfinite(*d) && *d >= INT32_MIN && *d <= INT32_MAX && std::trunc(*d) == *d) {
    return std::int32_t(*d);
  }
  return std::nullopt;
}

std::optional<double> AEDesc::asDouble() const {
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const std::int32_t* i = std::get_if<std::int32_t>(&value)) return double(*i);
  return std::nullopt;
}

std::optional<std::string> AEDesc::asText() const {
  if (const std::string* s = std::get_if<std::string>(&value)) return *s;
  return std::nullopt;
}

// Looks at the value and not at the descriptor's type, so types and enumerations both answer.
std::optional<FourCharCode> AEDesc::asCode() const {
  if (const Code* c = std::get_if<Code>(&value)) return c->value;
  return std::nullopt;
}

// The length is known only after the payload is written, so four zero bytes hold its place and are
// filled in afterwards. For an integer written to an empty buffer, lengthAt is 5 and the final
// size 13, giving 13 - 5 - 4 = 4.
void encodeDescriptor(const AEDesc& desc, std::vector<std::uint8_t>& out) {
  putU32(out, desc.type);
  out.push_back(std::uint8_t(desc.value.index()));
  const std::size_t lengthAt = out.size();
  putU32(out, 0);
  encodePayload(desc.value, out);
  const std::uint32_t length = std::uint32_t(out.size() - lengthAt - 4);
  for (int i = 0; i < 4; ++i) out[lengthAt + std::size_t(i)] = std::uint8_t(length >> (24 - 8 * i));
}

std::vector<std::uint8_t> encodeDescriptor(const AEDesc& desc) {
  std::vector<std::uint8_t> out;
  encodeDescriptor(desc, out);
  return out;
}

// The outermost descriptor has depth 0, so depth 32 is still read and 33 is refused. The type code
// is kept as found and is not compared with the kind.
std::optional<AEDesc> readDescriptor(std::span<const std::uint8_t>& bytes, int depth) {
  if (depth > kMaxDescriptorDepth || bytes.size() < kHeaderBytes) return std::nullopt;
  const FourCharCode type = *takeU32(bytes);
  const std::uint8_t kind = bytes[0];
  bytes = bytes.subspan(1);
  const std::uint32_t length = *takeU32(bytes);
  if (length > bytes.size()) return std::nullopt;
  // The payload decoder sees just its own length bytes, so a nested element cannot run into the
  // descriptor that follows.
  std::optional<AEDesc::Value> value = decodePayload(kind, bytes.first(length), depth);
  if (!value) return std::nullopt;
  bytes = bytes.subspan(length);
  return AEDesc{type, std::move(*value)};
}

std::optional<AEDesc> decodeDescriptor(std::span<const std::uint8_t> bytes) {
  std::optional<AEDesc> desc = readDescriptor(bytes);
  // Bytes after the first complete descriptor make the whole input malformed.
  if (!desc || !bytes.empty()) return std::nullopt;
  return desc;
}

}  // namespace kd::platform
