// A Safari compass the whole way from a stored record through the store's export to the file.
#include "artwork/compositor/PngData.h"
#include "live/browsers/render/SafariArtwork.h"
#include "model/ModelHarness.h"

namespace kd {
namespace {

class ModelSafariCompass : public ModelHarness {};

TEST_F(ModelSafariCompass, AnUneditedJuiceCompassExportsItsStill) {
  renderers.live.compassStill = [](const SafariCompass& compass) { return safari::still(compass); };
  const SafariCompass juice = SafariCompass::preset(SafariCompass::Preset::juice);
  LocalApp app{.id = QUuid::createUuid(),
               .url = url(bundle("Applications/Safari.app", "com.apple.Safari")),
               .bundleID = "com.apple.Safari"};
  app.safariCompass = juice;
  write("Metrigon/local-apps.json", QByteArray::fromStdString(encodeJsonText(std::vector{app})));
  const auto model = makeModel();
  standIn.filePanels.answer({folder.file("Safari.png")});
  model->exportLocal(model->localApps().at(0));
  EXPECT_EQ(model->note(), "");

  const QImage exported =
      QImage(QString::fromStdString(folder.file("Safari.png"))).convertToFormat(QImage::Format_ARGB32);
  const QImage still = QImage::fromData(pngData(safari::still(juice))).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(still.isNull());
  EXPECT_EQ(exported, still);
}

}  // namespace
}  // namespace kd
