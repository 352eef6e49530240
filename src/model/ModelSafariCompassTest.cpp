// A Safari compass the whole way from a stored record through the store's export to the file.
#include "artwork/compositor/PngData.h"
#include "live/browsers/render/SafariArtwork.h"
#include "live/browsers/store/BrowsersStore.h"
#include "model/ModelHarness.h"

#include <algorithm>

namespace kd {
namespace {

class ModelSafariCompass : public ModelHarness {
 protected:
  // Matches by prefix, so "safari.configure set" and "safari.configure none" both count. Comparing
  // two results shows whether the presenter was configured in between.
  std::size_t configures() const {
    return static_cast<std::size_t>(std::ranges::count_if(
        presenters.log, [](const std::string& line) { return line.starts_with("safari.configure"); }));
  }
};

TEST_F(ModelSafariCompass, AddSafariGivesANewSafariTheOriginalCompassAndKeepsAnExistingOne) {
  bundle("Applications/Safari.app", "com.apple.Safari");
  const SafariCompass original = SafariCompass::preset(SafariCompass::Preset::original);
  {
    // The inner block ends this model before the file is rewritten below and a second model loads
    // it.
    const auto model = makeModel();
    model->browsers().addSafari();
    EXPECT_EQ(model->note(), "");
    ASSERT_EQ(saved().size(), 1U);
    EXPECT_EQ(saved()[0].safariCompass, original);
  }
  const SafariCompass army = SafariCompass::preset(SafariCompass::Preset::army);
  LocalApp app = record("/Applications/Safari.app", "com.apple.Safari");
  app.safariCompass = army;
  // The stored compass differs from the original preset, so a second addSafari that overwrote it
  // would show. The size of 1 also rules out a duplicate record.
  writeApps({app});
  const auto model = makeModel();
  model->browsers().addSafari();
  ASSERT_EQ(saved().size(), 1U);
  EXPECT_EQ(saved()[0].safariCompass, army);
}

TEST_F(ModelSafariCompass, SetSafariSavesAtOnceAndAFailedSaveRestoresTheCompass) {
  const LocalApp safariApp = record("/Applications/Safari.app", "com.apple.Safari");
  const LocalApp editor = record("/Applications/Editor.app", "com.example.Editor");
  writeApps({safariApp, editor});
  const auto model = makeModel();
  const SafariCompass scout = SafariCompass::preset(SafariCompass::Preset::scout);

  model->browsers().setSafari(scout, safariApp.id);
  EXPECT_EQ(saved()[0].safariCompass, scout);
  EXPECT_NE(std::ranges::find(presenters.log, "safari.configure set"), presenters.log.end());

  // Not Safari's: nothing changes and nothing is said.
  const std::string before = read(data("local-apps.json"));
  model->browsers().setSafari(scout, editor.id);
  // A random id matches no record, and editor.id matches one of another app; both must leave the
  // file as it was, byte for byte.
  model->browsers().setSafari(scout, QUuid::createUuid());
  EXPECT_EQ(read(data("local-apps.json")), before);
  EXPECT_EQ(model->localApps()[1].safariCompass, std::nullopt);
  EXPECT_EQ(model->note(), "");

  // Turning the live compass off stores none; turning it on again stores it.
  presenters.log.clear();
  model->browsers().setSafari(std::nullopt, safariApp.id);
  EXPECT_EQ(saved()[0].safariCompass, std::nullopt);
  EXPECT_NE(std::ranges::find(presenters.log, "safari.configure none"), presenters.log.end());
  // Stores scout again so that the failing removal below has a compass to put back.
  model->browsers().setSafari(scout, safariApp.id);

  blockWrites();
  // Counted just before the failing call, so the equality below means that call configured
  // nothing.
  const std::size_t synced = configures();
  model->browsers().setSafari(std::nullopt, safariApp.id);
  EXPECT_EQ(model->localApps()[0].safariCompass, scout);
  EXPECT_FALSE(model->note().empty());
  EXPECT_EQ(configures(), synced) << "no re-synchronisation";
}

TEST_F(ModelSafariCompass, AnUneditedJuiceCompassExportsItsStill) {
  // Has the harness draw the real still, so the export has true pixels to compare.
  renderers.live.compassStill = [](const SafariCompass& compass) { return safari::still(compass); };
  const SafariCompass juice = SafariCompass::preset(SafariCompass::Preset::juice);
  LocalApp app{.id = QUuid::createUuid(),
               .url = url(bundle("Applications/Safari.app", "com.apple.Safari")),
               .bundleID = "com.apple.Safari"};
  app.safariCompass = juice;
  write("Metrigon/local-apps.json", QByteArray::fromStdString(encodeJsonText(std::vector{app})));
  const auto model = makeModel();
  // The answer is queued before the export, which takes its destination from the file panel.
  standIn.filePanels.answer({folder.file("Safari.png")});
  model->exportLocal(model->localApps().at(0));
  EXPECT_EQ(model->note(), "Saved to " + folder.file("Safari.png"));

  const QImage exported =
      QImage(QString::fromStdString(folder.file("Safari.png"))).convertToFormat(QImage::Format_ARGB32);
  // The expected image goes through PNG encoding as the exported one did, and both are converted
  // to ARGB32 because QImage treats images of different formats as unequal.
  const QImage still = QImage::fromData(pngData(safari::still(juice))).convertToFormat(QImage::Format_ARGB32);
  // Two null images compare equal, so without this check a still and an export that both failed to
  // load would pass.
  ASSERT_FALSE(still.isNull());
  EXPECT_EQ(exported, still);
}

}  // namespace
}  // namespace kd
