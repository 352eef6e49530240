#include "app/BundleInfo.h"

#include "app/GalleryRules.h"
#include "library/LibraryRequest.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(BundleInfo, TheBundledInformationNamesTheProgramAndItsHttpsServices) {
  const platform::PlistDictionary info = readBundleInfo();
  EXPECT_EQ(platform::plistString(info, kBundleIdentifierKey), "co.pellwick.Metrigon");
  for (const char* key : {"CFBundleShortVersionString", "CFBundleVersion", "KaleidropChannel", "VelmoraReleaseName",
                          "KaleidropSupportAddress"}) {
    EXPECT_TRUE(platform::plistString(info, key)) << key;
  }
  const std::optional<std::string> service = platform::plistString(info, kGalleryServiceKey);
  ASSERT_TRUE(service);
  const std::optional<QUrl> page = galleryPageUrl(QUrl(QString::fromStdString(*service)));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->path(), "/gallery/");
  // The program stops at start without a valid library address.
  EXPECT_TRUE(libraryHostFrom(platform::plistString(info, kLibraryServiceKey).value_or("")));
}

TEST(BundleInfo, AMissingFileReadsAsEmpty) { EXPECT_TRUE(readBundleInfo(":/app/Missing.plist").empty()); }

}  // namespace
}  // namespace kd
