/*
 * Exercises readAppearanceFile on real files in a temporary folder, with a small record that
 * carries an optional shader finish. The cases cover a file whose retired finish is dropped, one
 * that needs no change, and reads and rewrites that fail. Each compares the bytes left on disk.
 */
#include "model/core/ReadAppearanceFile.h"

#include "json/FileError.h"
#include "shaders/IconShader.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

namespace kd {

struct ShadedApp {
  std::string name;
  std::optional<IconShader> shader;
  bool operator==(const ShadedApp&) const = default;
};
BOOST_DESCRIBE_STRUCT(ShadedApp, (), (name, shader))
void encodeJson(JsonWriter& w, const ShadedApp& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, ShadedApp& v, DecodeContext& c) { decodeFields(j, v, c); }

namespace {

using Apps = std::vector<ShadedApp>;

// The first effect is retired and decodes to no shader; the second is current and must survive.
// The decoder ignores the unknown key `extra`, so the rewritten text lacks it.
constexpr const char* kRetired =
    R"([{"name":"a","shader":{"effect":"Rubber Stamp","strength":1,"motion":"Still"}},)"
    R"( {"name":"b","shader":{"effect":"Snow","strength":0.5,"motion":"Still"},"extra":1}])";

// An atomic write puts a new file in the old one's place, so an unchanged inode shows that nothing
// was written, even where the bytes would be equal.
ino_t inode(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_ino;
}

TEST(ReadAppearanceFile, DropsTheRetiredFinishAndRewritesTheFileOnce) {
  testing::TestFolder folder;
  const std::string path = folder.file("local-apps.json");
  writeFileAtomically(path, kRetired);
  const Apps expected{{"a", std::nullopt}, {"b", IconShader{ShaderEffect::snow, 0.5, ShaderMotion::still}}};

  EXPECT_EQ(readAppearanceFile<Apps>(path), expected);
  const std::string rewritten = readFileBytes(path);
  EXPECT_EQ(rewritten, encodeJsonText(expected));

  const ino_t before = inode(path);
  EXPECT_EQ(readAppearanceFile<Apps>(path), expected);
  EXPECT_EQ(inode(path), before);
  EXPECT_EQ(readFileBytes(path), rewritten);
}

TEST(ReadAppearanceFile, LeavesFilesWithoutARetiredFinishAlone) {
  testing::TestFolder folder;
  const std::string path = folder.file("looks.json");
  const std::string text = R"([ {"name":"b", "shader":null, "extra":[]} ])";
  writeFileAtomically(path, text);
  const ino_t before = inode(path);
  EXPECT_EQ(readAppearanceFile<Apps>(path), (Apps{{"b", std::nullopt}}));
  EXPECT_EQ(inode(path), before);
  EXPECT_EQ(readFileBytes(path), text);
}

TEST(ReadAppearanceFile, FailuresLeaveTheFileAndReturnNothing) {
  testing::TestFolder folder;
  const std::string bad = folder.file("bad.json");
  // The retired effect comes first, so a rewrite is already asked for when the unknown effect `X`
  // throws.
  const std::string text = R"([{"name":"a","shader":{"effect":"Rubber Stamp"}},{"name":"b","shader":{"effect":"X"}}])";
  writeFileAtomically(bad, text);
  EXPECT_THROW(readAppearanceFile<Apps>(bad), JsonError);
  EXPECT_EQ(readFileBytes(bad), text);
  EXPECT_THROW(readAppearanceFile<Apps>(folder.file("missing.json")), FileError);

  // The rewrite cannot be made: the temporary file's name would be too long.
  const std::string locked = folder.file(std::string(250, 'a'));
  {
    // A name of 250 bytes fits the usual limit of 255, so plain stdio can make the file where
    // writeFileAtomically could not.
    std::FILE* f = std::fopen(locked.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs(kRetired, f);
    std::fclose(f);
  }
  EXPECT_THROW(readAppearanceFile<Apps>(locked), FileError);
  EXPECT_EQ(readFileBytes(locked), kRetired);
}

}  // namespace
}  // namespace kd
