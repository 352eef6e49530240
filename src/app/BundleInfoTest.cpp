#include "app/BundleInfo.h"

#include "app/GalleryRules.h"
#include "library/LibraryRequest.h"
#include "model/ModelHarness.h"

#include <gtest/gtest.h>

#include <functional>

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

using OwnApplication = ModelHarness;

// The program's own app in the list, with edits of its own, stops the program's animated
// icon so that its custom artwork shows: the store must know where the program is
// installed, found as the system finds any application by its identifier.
TEST_F(OwnApplication, IsTheInstalledApplicationWithTheProgramsIdentifier) {
  const std::string identifier = *platform::plistString(readBundleInfo(), kBundleIdentifierKey);
  const struct {
    const char* name;
    std::function<std::string()> install;  // returns the configured app's path
    bool own;
  } cases[] = {
      {"a bundle", [&] { return bundle("Applications/Kaleidrop.app", identifier); }, true},
      {"a desktop entry",
       [&] {
         return write("home/.local/share/applications/" + identifier + ".desktop",
                      "[Desktop Entry]\nType=Application\nName=Kaleidrop\nExec=/bin/true\n");
       },
       true},
      {"another application's bundle", [&] { return bundle("Applications/Kaleidrop.app", "com.example.Other"); },
       false},
      {"not installed", [&] { return folder.file("Applications/Kaleidrop.app"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* place : {"Applications", "home/.local/share/applications"}) {
      QDir(QString::fromStdString(folder.file(place))).removeRecursively();
    }
    LocalApp own{.id = QUuid::createUuid(), .url = url(c.install()), .bundleID = identifier};
    own.style.hue = 5;
    writeApps({own});
    ownBundlePath = ownApplicationPath(standIn.installedApps, readBundleInfo());
    const auto model = makeModel();
    EXPECT_EQ(ownIcon.hasCustomArtwork(), c.own);
  }
}

}  // namespace
}  // namespace kd
