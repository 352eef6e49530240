/*
 * Checks the writer's exact output text: number forms, escapes, comma placement and growth of the
 * buffer. Each case uses a fresh writer, since the output and the comma flag carry over from one
 * call to the next.
 */
#include "json/JsonWriter.h"

#include "json/JsonError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kd {
namespace {

TEST(JsonWriter, NumbersAreShortestAndWholeNumbersHaveNoFraction) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {40, "40"}, {0.62, "0.62"}, {0.1, "0.1"}, {-0.2, "-0.2"}, {0, "0"}, {1e-7, "1e-07"}, {123456789.5, "123456789.5"},
  };
  for (const auto& c : cases) {
    JsonWriter w;
    w.number(c.value);
    EXPECT_EQ(w.text(), c.text) << c.value;
  }
}

TEST(JsonWriter, NonFiniteNumbersFailInsteadOfWritingNull) {
  for (double v : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    JsonWriter w;
    EXPECT_THROW(w.number(v), JsonError);
  }
}

TEST(JsonWriter, StringsEscapeQuotesBackslashesAndControlCharacters) {
  JsonWriter w;
  // The slash ends the hex escape before it, and shows that slashes and non-ASCII text pass
  // through unescaped.
  w.string("a\"b\\c\nd\x01/é’");
  EXPECT_EQ(w.text(), "\"a\\\"b\\\\c\\nd\\u0001/é’\"");
}

TEST(JsonWriter, CommasSeparateMembersAndElements) {
  JsonWriter w;
  w.beginObject();
  w.key("a");
  w.beginArray();
  w.integer(1);
  w.boolean(true);
  w.beginObject();
  w.endObject();
  w.null();
  w.endArray();
  w.key("b");
  w.base64(QByteArray("hi!?"));
  w.endObject();
  EXPECT_EQ(w.text(), R"({"a":[1,true,{},null],"b":"aGkhPw=="})");
}

TEST(JsonWriter, LargeDataKeepsWhatWasWrittenBeforeIt) {
  // Past 8 MB the output moves to a buffer advised for huge pages.
  QByteArray big(9 << 20, Qt::Uninitialized);
  char* bytes = big.data();
  for (qsizetype i = 0; i < big.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  JsonWriter w;
  w.beginArray();
  w.string("before");
  // Each 9 MiB value becomes 12 MiB of Base64, so both calls outgrow the buffer and must carry the
  // earlier text across.
  w.base64(big);
  w.base64(big);
  w.endArray();
  const std::string encoded = big.toBase64().toStdString();
  // A plain comparison, so that a failure does not print megabytes of text.
  EXPECT_TRUE(w.text() == "[\"before\",\"" + encoded + "\",\"" + encoded + "\"]");
}

}  // namespace
}  // namespace kd
