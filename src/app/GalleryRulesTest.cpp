/*
 * Checks the gallery's address, navigation and load-failure rules as plain function calls, without
 * a web page. The navigation cases run from one table, each row giving an address, whether the
 * user activated it, and the expected decision.
 */
#include "app/GalleryRules.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

const QUrl kGallery("https://vitrinelle.test/gallery/");

TEST(GalleryRules, ThePageAddressIsHttpsOnTheServiceHost) {
  EXPECT_EQ(galleryPageUrl(QUrl("https://vitrinelle.test")), kGallery);
  EXPECT_EQ(galleryPageUrl(QUrl("https://vitrinelle.test/api/")), kGallery);
  EXPECT_EQ(galleryPageUrl(QUrl("https://127.0.0.1:8443")), QUrl("https://127.0.0.1:8443/gallery/"));
  EXPECT_EQ(galleryPageUrl(QUrl("http://vitrinelle.test")), std::nullopt);
  EXPECT_EQ(galleryPageUrl(QUrl("vitrinelle.test")), std::nullopt);
  EXPECT_EQ(galleryPageUrl(QUrl("https:///gallery/")), std::nullopt);
  EXPECT_EQ(galleryPageUrl(QUrl()), std::nullopt);
}

// Several addresses appear twice, with and without activation, to show that activation alone
// decides between the system and a cancel.
TEST(GalleryRules, NavigationsStayOnTheGalleryAndUserLinksGoToTheSystem) {
  using enum GalleryNavigation;
  struct Case {
    const char* url;
    bool link;
    GalleryNavigation expected;
  };
  // The path must match whole, so "/gallery/item/7" is not the gallery page. The upper-case host
  // passes because `QUrl` lower-cases hosts. A bare "/gallery/" has no scheme and is refused even
  // as a link.
  const Case cases[] = {
      {"https://vitrinelle.test/gallery/", false, allow},
      {"https://vitrinelle.test/gallery", false, allow},
      {"https://vitrinelle.test/gallery/?sort=hearts#top", true, allow},
      {"https://VITRINELLE.test/gallery/", false, allow},
      {"https://vitrinelle.test/gallery/item/7", true, openExternally},
      {"https://vitrinelle.test/about", true, openExternally},
      {"https://elsewhere.test/gallery/", true, openExternally},
      {"mailto:hello@vitrinelle.test", true, openExternally},
      {"https://vitrinelle.test/about", false, cancel},
      {"mailto:hello@vitrinelle.test", false, cancel},
      {"http://vitrinelle.test/gallery/", false, cancel},
      {"http://vitrinelle.test/gallery/", true, cancel},
      {"ftp://vitrinelle.test/file", true, cancel},
      {"javascript:alert(1)", true, cancel},
      {"about:blank", false, cancel},
      {"/gallery/", true, cancel},
      {"", true, cancel},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since all rows share one expectation.
    SCOPED_TRACE(std::string(c.url) + (c.link ? " (link)" : ""));
    EXPECT_EQ(galleryNavigation(QUrl(c.url), kGallery, c.link), c.expected);
  }
}

// Status and code must both agree: -3 counts as no failure even with a failed status, and a
// stopped load is none either.
TEST(GalleryRules, CancelledLoadsAreNoFailure) {
  using Info = QWebEngineLoadingInfo;
  EXPECT_TRUE(galleryLoadFailed(Info::LoadFailedStatus, 404));
  EXPECT_TRUE(galleryLoadFailed(Info::LoadFailedStatus, -105));  // host not found
  EXPECT_FALSE(galleryLoadFailed(Info::LoadFailedStatus, -3));   // replaced or refused
  EXPECT_FALSE(galleryLoadFailed(Info::LoadStoppedStatus, -3));
  EXPECT_FALSE(galleryLoadFailed(Info::LoadSucceededStatus, 200));
}

}  // namespace
}  // namespace kd
