/*
 * Checks the codec from both ends: records go to text and back, and malformed input or values must
 * fail with the exact key path. The records Inner, Outer and Keyworded are described with
 * Boost.Describe and pass through encodeFields and decodeFields, so the tests also cover the
 * templates for members, optionals, vectors and enumerations. Most work on text in memory; two
 * write files to a TestFolder to exercise parsing in pieces.
 */
#include "json/JsonCodec.h"

#include "json/FileError.h"
#include "json/JsonFile.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kd {
namespace {

// The stored texts differ from the enumerator names, so a mix-up of the two shows: "light" is
// refused where "Light" is read.
enum class Shade { light, extraDark };
constexpr EnumCase<Shade> kShadeCases[] = {{Shade::light, "Light"}, {Shade::extraDark, "Extra dark"}};
// The unnamed parameter carries no value; its type alone selects this overload.
constexpr std::span<const EnumCase<Shade>> enumCases(Shade) { return kShadeCases; }

struct Inner {
  double size = 0;
  // The initializer does not make the key optional: only std::optional members may be absent, so
  // {} fails with "size: missing".
  std::optional<Shade> shade;
  bool operator==(const Inner&) const = default;
};
// The order of this list is the order in which the keys are written and read.
BOOST_DESCRIBE_STRUCT(Inner, (), (size, shade))

struct Outer {
  std::string name;
  std::optional<Inner> inner;
  std::vector<Inner> list;
  std::optional<QByteArray> data;
  std::optional<QUuid> id;
  bool operator==(const Outer&) const = default;
};
BOOST_DESCRIBE_STRUCT(Outer, (), (name, inner, list, data, id))

void encodeJson(JsonWriter& w, const Inner& v) { encodeFields(w, v); }
// The vector and optional templates find this overload through the argument's type, so it has to
// stay in the namespace of Inner.
void decodeJson(const JsonValue& j, Inner& v, DecodeContext& c) { decodeFields(j, v, c); }
void encodeJson(JsonWriter& w, const Outer& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, Outer& v, DecodeContext& c) { decodeFields(j, v, c); }

TEST(JsonCodec, FieldsAreWrittenInDeclaredOrderAndUnsetOptionalsLeftOut) {
  Outer v{.name = "a", .inner = Inner{2.5, Shade::extraDark}, .list = {Inner{1, {}}}};
  v.data = QByteArray("xyz");
  v.id = QUuid::fromString(QStringLiteral("6f1c0e5a-3b2d-4c1e-9f00-aabbccddeeff"));
  const std::string text = encodeJsonText(v);
  // The list element has no shade, so that key is gone, not null. The bytes of "xyz" become eHl6
  // in Base64, and the UUID given in lower case comes out in upper case.
  EXPECT_EQ(text, R"({"name":"a","inner":{"size":2.5,"shade":"Extra dark"},"list":[{"size":1}],"data":"eHl6",)"
                  R"("id":"6F1C0E5A-3B2D-4C1E-9F00-AABBCCDDEEFF"})");
  EXPECT_EQ(decodeJsonText<Outer>(text), v);
}

struct Keyworded {
  bool double_ = false;
  bool operator==(const Keyworded&) const = default;
};
BOOST_DESCRIBE_STRUCT(Keyworded, (), (double_))
void encodeJson(JsonWriter& w, const Keyworded& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, Keyworded& v, DecodeContext& c) { decodeFields(j, v, c); }

TEST(JsonCodec, AMemberNamedAfterAKeywordIsStoredWithoutItsUnderscore) {
  EXPECT_EQ(encodeJsonText(Keyworded{true}), R"({"double":true})");
  EXPECT_EQ(decodeJsonText<Keyworded>(R"({"double":true})"), Keyworded{true});
  // memberKey looks for "double". The key "double_" is ignored as unknown, so the required key
  // counts as missing.
  EXPECT_THROW(decodeJsonText<Keyworded>(R"({"double_":true})"), JsonError);
}

TEST(JsonCodec, UrlsRoundTripAsEncodedStrings) {
  const struct {
    QUrl url;
    // The expected text is the JSON form, quotes included.
    const char* text;
  } cases[] = {
      {QUrl::fromLocalFile("/Applications/Safari.app/"), R"("file:///Applications/Safari.app/")"},
      {QUrl::fromLocalFile("/Applications/My App ü.app"), R"("file:///Applications/My%20App%20%C3%BC.app")"},
      {QUrl("https://example.com/a?b=c"), R"("https://example.com/a?b=c")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encodeJsonText(c.url), c.text);
    EXPECT_EQ(decodeJsonText<QUrl>(c.text), c.url) << c.text;
  }
  // A trailing slash makes another URL.
  EXPECT_NE(decodeJsonText<QUrl>(R"("file:///A.app/")"), decodeJsonText<QUrl>(R"("file:///A.app")"));
  // Characters a URL cannot hold are percent-encoded, as the system's own URL parser does.
  EXPECT_EQ(encodeJsonText(decodeJsonText<QUrl>(R"("file:///My App.app/")")), R"("file:///My%20App.app/")");
  // In turn: an empty string, an IPv6 host without its closing bracket, a port above 65535, and a
  // number, which jsonString refuses before any URL is built.
  for (const char* text : {R"("")", R"("http://[::1")", R"("http://host:99999/")", "3"}) {
    EXPECT_THROW(decodeJsonText<QUrl>(text), JsonError) << text;
  }
}

TEST(JsonCodec, SortedTextOrdersKeysAtEveryDepth) {
  // Keys compare by their bytes: "B" is 0x42, "e" is 0x65 and "é" starts with 0xC3. Array elements
  // keep their places.
  EXPECT_EQ(sortedJsonText(R"({"b":[{"z":1,"a":null}],"a":{"é":true,"e":"x","B":2.5}})"),
            R"({"a":{"B":2.5,"e":"x","é":true},"b":[{"a":null,"z":1}]})");
  Outer v{.name = "a", .inner = Inner{2, Shade::light}};
  // The empty list still appears as [], since only unset optionals are left out.
  EXPECT_EQ(encodeSortedJsonText(v), R"({"inner":{"shade":"Light","size":2},"list":[],"name":"a"})");
}

// Files are parsed as they are read, so values cross the boundaries of the read pieces.
TEST(JsonCodec, FilesLargerThanOneReadDecodeWhole) {
  testing::TestFolder folder;
  const std::string path = folder.file("list.json");
  // The name gives 700,000 bytes, the 20,000 list entries about 580,000 and the data 400,000 once
  // in Base64, so the file holds roughly 1.68 million bytes.
  Outer large{.name = std::string(700'000, 'n'), .list = std::vector<Inner>(20'000, Inner{1.5, Shade::light})};
  large.data = QByteArray(300'000, 'd');
  writeFileAtomically(path, encodeJsonText(large));
  DecodeContext context;
  EXPECT_EQ(readJsonFile<Outer>(path, context), large);

  // The document before the comma is complete, so this checks that text left over after it is an
  // error.
  writeFileAtomically(path, encodeJsonText(large) + ",");
  EXPECT_THROW(readJsonFile<Outer>(path, context), JsonError);
  // An empty file holds no value, which shows only when finish() closes the document.
  writeFileAtomically(path, "");
  EXPECT_THROW(readJsonFile<Outer>(path, context), JsonError);
  // A file that cannot be opened is a FileError, distinct from one with bad content.
  EXPECT_THROW(readJsonFile<Outer>(folder.file("missing.json"), context), FileError);
}

TEST(JsonCodec, NullReadsAsUnsetAndUnknownKeysAreIgnored) {
  // "list" has to be present even when empty, because a vector is a required member.
  const Outer v = decodeJsonText<Outer>(R"({"extra":[1,2],"name":"n","inner":null,"list":[],"id":null})");
  EXPECT_EQ(v, Outer{.name = "n"});
}

// Paths grow from the inside out: a bad size in the second list element starts as "size", becomes
// "[1].size" in the vector decoder and "list[1].size" in decodeMember. A null in a required member
// is not "missing": it reaches the decoder and fails on its kind. 1e999 parses as an infinity and
// is refused by the check for finite numbers.
TEST(JsonCodec, FailuresNameTheKeyPath) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"list":[]})", "name: missing"},
      {R"({"name":null,"list":[]})", "name: expected a string"},
      {R"({"name":"n","list":[{"size":1},{"size":"big"}]})", "list[1].size: expected a number"},
      {R"({"name":"n","list":[],"inner":{"size":1,"shade":"light"}})", "inner.shade: unknown value \"light\""},
      {R"({"name":"n","list":{}})", "list: expected an array"},
      {R"({"name":"n","list":[{"size":1},{"size":1e999}]})", "list[1].size: not a finite number"},
      {R"({"name":"n","list":[],"inner":{"size":-1e999}})", "inner.size: not a finite number"},
      {R"({"name":"n","list":[],"data":"no base64!"})", "data: invalid Base64 data"},
      {R"({"name":"n","list":[],"id":"{6f1c0e5a-3b2d-4c1e-9f00-aabbccddeeff}"})",
       "id: invalid UUID \"{6f1c0e5a-3b2d-4c1e-9f00-aabbccddeeff}\""},
      {R"([])", "expected an object"},
  };
  for (const auto& c : cases) {
    try {
      decodeJsonText<Outer>(c.text);
      ADD_FAILURE() << "decoded " << c.text;
    } catch (const JsonError& e) {
      EXPECT_STREQ(e.what(), c.error) << c.text;
    }
  }
  // Text cut off in mid-document fails in the parser, before any member is decoded.
  EXPECT_THROW(decodeJsonText<Outer>("{\"name\":"), JsonError);
}

TEST(JsonCodec, ArrayPathsAtTheTopLevel) {
  try {
    decodeJsonText<std::vector<Inner>>(R"([{"size":1},{}])");
    ADD_FAILURE();
  } catch (const JsonError& e) {
    // No key encloses a top-level array, so the path begins with the index.
    EXPECT_STREQ(e.what(), "[1].size: missing");
  }
}

TEST(JsonCodec, NonFiniteNumberFailsTheEncodingWithItsPath) {
  // The first element is valid, so the expected index 1 shows that the position is really tracked.
  const Outer v{.name = "n", .list = {Inner{1, {}}, Inner{std::nan(""), {}}}};
  try {
    encodeJsonText(v);
    ADD_FAILURE();
  } catch (const JsonError& e) {
    EXPECT_STREQ(e.what(), "list[1].size: not a finite number");
  }
}

// Text that no reader would take back is never written: bytes that are not UTF-8,
// anywhere in a string or a key.
TEST(JsonCodec, TextThatIsNotUtf8FailsTheEncodingWithItsPath) {
  // In the first case 0xE9 announces a three-byte sequence, but the string ends there.
  const struct {
    Outer value;
    const char* error;
  } cases[] = {
      {Outer{.name = "caf\xe9"}, "name: not valid UTF-8"},
      {Outer{.name = "\xed\xa0\x80"}, "name: not valid UTF-8"},  // a lone surrogate
      {Outer{.name = "\xc0\xaf"}, "name: not valid UTF-8"},      // an overlong "/"
      {Outer{.name = "abc\xe2\x80"}, "name: not valid UTF-8"},   // cut short
  };
  for (const auto& c : cases) {
    try {
      encodeJsonText(c.value);
      ADD_FAILURE() << c.error;
    } catch (const JsonError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
  EXPECT_EQ(encodeJsonText(Outer{.name = "Ada’s 😀"}), R"({"name":"Ada’s 😀","list":[]})");
  JsonWriter w;
  w.beginObject();
  // The key is passed to the writer directly, since the keys of described records come from member
  // names.
  EXPECT_THROW(w.key("\xff"), JsonError);
}

TEST(JsonCodec, NumbersReadBackAsWritten) {
  // Values that a parser without correct rounding reads a unit in the last place off.
  const double values[] = {-9.146229953197121,    104.47399113092115,     0.9303381542885225,
                           7.777777777777777e+54, 1.2345678901234567e+23, 0.30000000000000004};
  testing::TestFolder folder;
  for (double value : values) {
    const std::string text = encodeJsonText(value);
    EXPECT_EQ(decodeJsonText<double>(text), value) << text;
    // The same number split between two pieces of a file read in chunks.
    const std::string path = folder.file("number.json");
    // 262,141 spaces leave three characters of the number before offset 262,144: "-9." and then
    // "146229953197121". The handler must join both parts before converting them, or the value
    // would be wrong.
    writeFileAtomically(path, std::string((std::size_t{1} << 18) - 3, ' ') + text);
    EXPECT_EQ(readJsonDocument(path).as_double(), value) << text;
  }
}

TEST(JsonCodec, IntegersAcceptWholeNumbersOnly) {
  DecodeContext context;
  int v = 0;
  decodeJson(parseJson("3.0"), v, context);
  EXPECT_EQ(v, 3);
  EXPECT_THROW(decodeJson(parseJson("3.5"), v, context), JsonError);
  // 4294967296 is 2 to the power 32: it fits the 64-bit step but not an int, and a bare cast would
  // turn it into 0.
  EXPECT_THROW(decodeJson(parseJson("4294967296"), v, context), JsonError);
}

}  // namespace
}  // namespace kd
