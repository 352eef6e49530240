/*
 * Checks the codec against known texts, against Qt's own encoder and against malformed input.
 */
#include "json/Base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kd {
namespace {

std::string encode(const QByteArray& bytes) {
  // The string needs its full size beforehand, as encodeBase64 writes through a bare pointer; a
  // '?' left over would show as a mismatch.
  std::string out(base64Length(static_cast<std::size_t>(bytes.size())), '?');
  encodeBase64(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<std::size_t>(bytes.size()),
               out.data());
  return out;
}

TEST(Base64, MatchesTheStandardAlphabetAndPadding) {
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
               {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe\xfd", "//79"}};
  for (const auto& c : cases) {
    EXPECT_EQ(encode(QByteArray(c.bytes)), c.text);
    EXPECT_EQ(decodeBase64(c.text), QByteArray(c.bytes)) << c.text;
  }
}

TEST(Base64, RandomBytesRoundTripAgainstQt) {
  std::mt19937 random(7);  // fixed seed: a failure must reproduce
  // The sizes leave remainders of 1, 2 and 0 after division by 3, so each form of padding occurs.
  for (int size : {1, 2, 3, 4, 5, 100, 1001}) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (auto& b : bytes) b = static_cast<char>(random());
    const std::string text = encode(bytes);
    EXPECT_EQ(QByteArray::fromStdString(text), bytes.toBase64());
    EXPECT_EQ(decodeBase64(text), bytes);
  }
}

TEST(Base64, RejectsTextThatIsNotStrictBase64) {
  // "Zg=", "Zg" and the text with a line break fail on their length; the others fail on a
  // character without a value, such as the first '=' inside "Zg==Zg==".
  for (const char* text : {"Zg=", "Zg", "Z===", "Zm9v\n", "Zm 9", "Zm9-", "=Zm9", "Zg==Zg=="}) {
    EXPECT_FALSE(decodeBase64(text)) << text;
  }
}

}  // namespace
}  // namespace kd
