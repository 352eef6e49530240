// Chrome's live icon in the store: which bundle it adds, which copy spins, and what a
// failed save leaves.
#include "artwork/compositor/TestPixels.h"
#include "live/browsers/store/BrowsersStore.h"
#include "model/ModelHarness.h"

namespace kd {
namespace {

// Covers adding Chrome's live icon and handing its spin from one copy to another. The adding tests
// lay out bundles or a desktop entry before the model is made and then check which one became the
// record. The spin tests start from a written list and address each copy through the store's
// current list. Adding leaves the spin off, and turning it on is a separate call.
class ModelChromeLiveIcon : public ModelHarness {
 protected:
  LocalApp chrome(const std::string& fixedPath, std::optional<bool> spin) const {
    LocalApp app = record(fixedPath, "com.google.Chrome");
    app.chromeSpin = spin;
    return app;
  }
};

TEST_F(ModelChromeLiveIcon, ABundleAtTheUsualPlaceWithAnotherIdentifierLosesToTheLookUp) {
  // The bundle in the usual place carries another identifier, while the one under the home folder
  // carries the right one. The path alone must not decide, so the home copy is the single record
  // written.
  bundle("Applications/Google Chrome.app", "com.example.Imposter");
  const std::string real = bundle("home/Applications/Google Chrome.app", "com.google.Chrome");
  const auto model = makeModel();
  model->browsers().addChromeLiveIcon();
  EXPECT_EQ(model->note(), "");
  ASSERT_EQ(saved().size(), 1U);
  EXPECT_EQ(saved()[0].url, url(real));
  EXPECT_EQ(saved()[0].bundleID, "com.google.Chrome");
  EXPECT_EQ(saved()[0].chromeSpin, false);
}

// On Linux, Chromium's desktop entry is Chrome: it is added, and it spins.
TEST_F(ModelChromeLiveIcon, ChromiumsDesktopEntryIsAddedAndSpins) {
  const std::string icon = folder.file("chromium.png");
  ASSERT_TRUE(testing::filledImage(64, 64, 0xff3366cc).save(QString::fromStdString(icon)));
  const std::string chromium = write(
      "usr/share/applications/chromium.desktop",
      QByteArray::fromStdString("[Desktop Entry]\nType=Application\nName=Chromium\nExec=sh\nIcon=" + icon + "\n"));
  const auto model = makeModel();
  model->browsers().addChromeLiveIcon();
  EXPECT_EQ(model->note(), "");
  ASSERT_EQ(saved().size(), 1U);
  EXPECT_EQ(saved()[0].url, url(chromium));
  EXPECT_EQ(saved()[0].bundleID, "chromium");
  EXPECT_EQ(saved()[0].chromeSpin, false);

  model->browsers().setChromeSpin(true, model->localApps()[0]);
  EXPECT_EQ(saved()[0].chromeSpin, true);
}

TEST_F(ModelChromeLiveIcon, SpinOnForASecondChromeWritesFalseIntoTheFirst) {
  const LocalApp first = chrome("/Applications/Google Chrome.app", true);
  const LocalApp second = chrome("/Applications/Google Chrome Beta.app", std::nullopt);
  const LocalApp other = record("/Applications/Editor.app", "com.example.Editor");
  writeApps({first, second, other});
  const auto model = makeModel();

  // The list starts as on, unset, unset. Turning the second on gives off, on, unset: at most one
  // copy spins, and the editor's record stays unset because it is not Chrome.
  model->browsers().setChromeSpin(true, model->localApps()[1]);
  ASSERT_EQ(saved().size(), 3U);
  EXPECT_EQ(saved()[0].chromeSpin, false);
  EXPECT_EQ(saved()[1].chromeSpin, true);
  EXPECT_EQ(saved()[2].chromeSpin, std::nullopt);

  // Spin off touches only its own copy; an app that is not Chrome is ignored.
  model->browsers().setChromeSpin(false, model->localApps()[1]);
  // Turning the second copy off does not hand the spin back to the first.
  EXPECT_EQ(saved()[0].chromeSpin, false);
  EXPECT_EQ(saved()[1].chromeSpin, false);
  model->browsers().setChromeSpin(true, model->localApps()[2]);
  EXPECT_EQ(saved()[2].chromeSpin, std::nullopt);
}

TEST_F(ModelChromeLiveIcon, AFailedSaveRestoresTheListAndShowsTheError) {
  const LocalApp first = chrome("/Applications/Google Chrome.app", true);
  const LocalApp second = chrome("/Applications/Google Chrome Beta.app", false);
  writeApps({first, second});
  const auto model = makeModel();
  // localApps() returns a reference to the store's list, so a copy is needed; otherwise the list
  // would be compared with itself.
  const std::vector<LocalApp> before = model->localApps();

  blockWrites();
  // This edit would change both records, the first from on to off and the second from off to on,
  // so the whole list is compared to catch a restore of just one.
  model->browsers().setChromeSpin(true, model->localApps()[1]);
  EXPECT_EQ(model->localApps(), before);
  EXPECT_FALSE(model->note().empty());
}

}  // namespace
}  // namespace kd
