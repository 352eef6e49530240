/*
 * Checks how a saved character is written to JSON and read back: absent optionals, a missing or
 * unreadable member, a library file with a finish that is no longer kept, and a stored fixture.
 * The expected texts are put together from the encoded default face and style, so they follow any
 * change in how those two are written.
 */
#include "live/finder/characters/FinderCharacter.h"

#include "json/JsonFile.h"
#include "model/core/ReadAppearanceFile.h"
#include "testing/JsonFixture.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <boost/json/serialize.hpp>

namespace kd {
namespace {

const std::string kFace = encodeJsonText(FinderFace{});
const std::string kStyle = encodeJsonText(Style{});

TEST(FinderCharacter, OptionalsAreLeftOutAndReadAsAbsent) {
  const FinderCharacter character{QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555")),
                                  "Character 1",
                                  FinderFace{},
                                  Style{},
                                  std::nullopt,
                                  std::nullopt};
  const std::string text = encodeJsonText(character);
  EXPECT_EQ(text, R"({"id":"11111111-2222-4333-8444-555555555555","name":"Character 1","face":)" + kFace +
                      R"(,"style":)" + kStyle + "}");
  const auto read = decodeJsonText<FinderCharacter>(text);
  EXPECT_EQ(read.badges, std::nullopt);
  EXPECT_EQ(read.thumbnail, std::nullopt);
  EXPECT_EQ(encodeJsonText(read), text);

  // The base stops after the face and leaves the object open, so each case below appends its own
  // members and the closing brace.
  const std::string base = R"({"id":"11111111-2222-4333-8444-555555555555","name":"A","face":)" + kFace;
  EXPECT_THROW(decodeJsonText<FinderCharacter>(base + "}"), JsonError);  // no style
  // An unreadable thumbnail fails the whole character instead of counting as absent, while an
  // explicit null for the badges is accepted.
  EXPECT_THROW(decodeJsonText<FinderCharacter>(base + R"(,"style":)" + kStyle + R"(,"thumbnail":"*"})"), JsonError);
  EXPECT_NO_THROW(decodeJsonText<FinderCharacter>(base + R"(,"style":)" + kStyle + R"(,"badges":null})"));
}

TEST(FinderCharacter, ALibraryWithARetiredShaderIsRewrittenWithoutIt) {
  testing::TestFolder folder;
  const std::string path = folder.file("finder-characters.json");
  auto face = parseJson(kFace).as_object();
  // The finish is put in as raw JSON, since the file has to hold a value the current types would
  // not write.
  face["finish"] = parseJson(R"({"effect":"Rubber Stamp","strength":1,"motion":"Still"})");
  writeFileAtomically(path, R"([{"id":"11111111-2222-4333-8444-555555555555","name":"Old","face":)" +
                                boost::json::serialize(face) + R"(,"style":)" + kStyle + "}]");
  const auto library = readAppearanceFile<std::vector<FinderCharacter>>(path);
  ASSERT_EQ(library.size(), 1u);
  EXPECT_EQ(library[0].face.finish, std::nullopt);
  // Nothing but the read has touched the file since it was written, so the read itself must have
  // saved the library again.
  EXPECT_EQ(readFileBytes(path).find("Rubber Stamp"), std::string::npos);
}

TEST(FinderCharacter, TheLibraryFixtureRoundTrips) {
  const auto library =
      testing::expectFixtureRoundTrips<std::vector<FinderCharacter>>(KD_FINDER_TESTDATA "/finder-characters.json");
  ASSERT_EQ(library.size(), 2u);
  // The length is passed because the bytes contain a zero, at which a plain C string would end
  // after "MM".
  EXPECT_EQ(library[1].thumbnail, QByteArray("MM\0*", 4));
}

}  // namespace
}  // namespace kd
