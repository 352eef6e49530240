/*
 * Runs the property-list reader on documents built in memory, with no files involved. Small
 * helpers wrap a body in the usual header and root element, build expected dictionary entries and
 * produce nested arrays. The tests compare one dictionary holding the different kinds of value,
 * probe the nesting limit from both sides, read a large string, and go through a table of lists
 * that must be refused. A refusal shows as an empty optional.
 */
#include "platform/ParsePlist.h"

#include <gtest/gtest.h>

#include <string>

namespace kd::platform {
namespace {

// The body is inserted unescaped, so a case can pass markup, broken markup or nothing at all.
QByteArray plist(const std::string& body) {
  return QByteArray::fromStdString(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">" +
      body + "</plist>");
}

// T decides which kind of value the entry holds, so callers spell out std::string and std::int64_t
// where a bare literal would have another type.
template <class T>
PlistEntry entry(std::string key, T value) {
  return {std::move(key), PlistValue{std::move(value)}};
}

// The innermost array is empty: nested(2) gives two opening tags followed by two closing ones.
std::string nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<array>";
  for (int i = 0; i < depth; ++i) text += "</array>";
  return text;
}

TEST(ParsePlist, ReadsEveryKindOfValue) {
  const auto value = parsePlist(plist(R"(
    <dict>
      <!-- a comment between entries -->
      <key>CFBundleName</key><string>Café &amp; Co</string>
      <key>Count</key><integer> -42 </integer>
      <key>Scale</key><real>2.5</real>
      <key>On</key><true/>
      <key>Off</key><false/>
      <key>When</key><date>2024-03-01T12:30:00Z</date>
      <key>Bytes</key><data>
        AQID
        BA==
      </data>
      <key>List</key><array><string>a</string><integer>1</integer></array>
      <key>Empty</key><string/>
      <key>CFBundleName</key><string>Later &lt;&amp;&gt; </string>
    </dict>)"));
  ASSERT_TRUE(value);
  // Entries stand in the order their keys first appear. The repeated CFBundleName keeps its first
  // place but takes the later value, whose trailing space survives because strings are not
  // trimmed, while the spaces around -42 are. The Base64 lines AQID and BA== join into the bytes
  // 1, 2, 3 and 4.
  const PlistDictionary expected{
      entry("CFBundleName", std::string("Later <&> ")),
      entry("Count", std::int64_t{-42}),
      entry("Scale", 2.5),
      entry("On", true),
      entry("Off", false),
      entry("When", QDateTime(QDate(2024, 3, 1), QTime(12, 30), Qt::UTC)),
      entry("Bytes", QByteArray("\x01\x02\x03\x04", 4)),
      entry("List", PlistArray{PlistValue{std::string("a")}, PlistValue{std::int64_t{1}}}),
      entry("Empty", std::string()),
  };
  EXPECT_EQ(*value, PlistValue{expected});
  // An empty string is a value; a value of another kind and a missing key both give none.
  EXPECT_EQ(plistString(expected, "Empty"), "");
  EXPECT_EQ(plistString(expected, "Count"), std::nullopt);
  EXPECT_EQ(plistString(expected, "Missing"), std::nullopt);
}

TEST(ParsePlist, NestingIsBoundedAtTheLimit) {
  // The outermost array is read at depth 0, so 64 levels end at depth 63 and pass, while a 65th
  // would be read at depth 64 and is refused.
  EXPECT_TRUE(parsePlist(plist(nested(kMaxPlistDepth))));
  EXPECT_FALSE(parsePlist(plist(nested(kMaxPlistDepth + 1))));
  // Far past the limit: must fail without recursing that deep.
  EXPECT_FALSE(parsePlist(plist(nested(100000))));
}

TEST(ParsePlist, LargeTextIsReadWhole) {
  // About a million characters; the parser appends each piece of text the XML reader reports, so
  // none may be lost.
  const std::string big(1 << 20, 'x');
  const auto value = parsePlist(plist("<string>" + big + "</string>"));
  ASSERT_TRUE(value);
  EXPECT_EQ(std::get<std::string>(value->value).size(), big.size());
}

TEST(ParsePlist, RefusesMalformedLists) {
  // Each entity repeats the one before it at least ten times, so a single &d; would grow to a
  // thousand or more copies of a.
  const char* laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a "
      "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]><plist><string>&d;</string></plist>";
  // Some rows are not well-formed XML, some break the property-list grammar, and some hold text
  // that does not convert. In the unclosed row, chopping 8 characters removes exactly the closing
  // plist tag.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"empty", ""},
      {"not XML", "CFBundleName = Safari;"},
      {"binary list", QByteArray("bplist00\xd1\x01\x02", 11)},
      {"unclosed", plist("<dict><key>a</key><string>b</string>").chopped(8)},
      {"another root", "<dict><key>a</key><string>b</string></dict>"},
      {"no value", plist("")},
      {"two values", plist("<string>a</string><string>b</string>")},
      {"unknown element", plist("<text>a</text>")},
      {"key outside a dictionary", plist("<key>a</key>")},
      {"key without value", plist("<dict><key>a</key></dict>")},
      {"value without key", plist("<dict><string>a</string></dict>")},
      {"element inside a string", plist("<string>a<b/>c</string>")},
      {"text inside an array", plist("<array>loose<string>a</string></array>")},
      {"integer with letters", plist("<integer>12ab</integer>")},
      {"integer out of range", plist("<integer>99999999999999999999</integer>")},
      {"real with letters", plist("<real>1.5x</real>")},
      {"bad date", plist("<date>yesterday</date>")},
      {"bad Base64", plist("<data>A*B=</data>")},
      {"true with content", plist("<true>yes</true>")},
      {"undeclared entity", plist("<string>&nothing;</string>")},
      {"entity expansion bomb", laughs},
      {"trailing garbage", plist("<string>a</string>") + "<plist/>"},
  };
  // A failing row is reported by name and the remaining rows still run.
  for (const auto& c : cases) EXPECT_FALSE(parsePlist(c.bytes)) << c.name;
}

}  // namespace
}  // namespace kd::platform
