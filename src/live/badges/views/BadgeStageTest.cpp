#include "live/badges/views/BadgeStage.h"

#include "editor/FakeStageImport.h"
#include "editor/FakeStageModel.h"
#include "editor/FakeStageReadings.h"
#include "editor/StageGeometry.h"
#include "editor/views/PreviewStage.h"
#include "live/badges/render/SampleBadge.h"
#include "live/badges/views/BadgeAudition.h"
#include "platform/StandInDesktop.h"
#include "platform/desktop/AppearanceStandIn.h"
#include "platform/desktop/WallpaperStandIn.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTest>

#include <memory>
#include <mutex>

namespace kd {
namespace {

class BadgeStageTest : public ::testing::Test {
 protected:
  BadgeStageTest() { model_.currentStyle.hidesUsage = false; }

  // The badge's part of a stage, without the real badge unless `dockBadge` reads it.
  std::unique_ptr<BadgeStage> makePart(std::function<std::int64_t(const std::string&)> dockBadge = {}) {
    return std::make_unique<BadgeStage>(BadgeStage::Services{.model = model_,
                                                             .readings = readings_,
                                                             .defaults = defaults_,
                                                             .audition = audition_,
                                                             .clock = clock_,
                                                             .motion = desktop_.motion(),
                                                             .dockBadge = std::move(dockBadge)});
  }
  // A stage of 288 by 700 points holding `part`.
  std::unique_ptr<PreviewStage> makeStage(BadgeStage& part) {
    auto stage =
        std::make_unique<PreviewStage>(StageModels{model_, readings_, import_}, defaults_,
                                       StageServices{wallpaper_, appearance_, clock_, desktop_.motion(), {}, {&part}});
    stage->resize(288, 700);
    return stage;
  }

  // The names of the card's accessible elements that speak of a badge.
  static QStringList spokenBadges(PreviewStage& stage) {
    QStringList names;
    QAccessibleInterface* card = QAccessible::queryAccessibleInterface(stage.card());
    for (int i = 0; i < card->childCount(); ++i) {
      const QString name = card->child(i)->text(QAccessible::Name);
      if (name.contains("badge")) names << name;
    }
    return names;
  }

  // Saves the card as a test artifact and returns it.
  static QImage shoot(PreviewStage& stage, const char* name) {
    QImage shot = stage.card()->grab().toImage();
    QDir().mkpath(KD_TEST_ARTIFACTS);
    shot.save(QString(KD_TEST_ARTIFACTS "/stage-%1.png").arg(name));
    return shot;
  }

  testing::TestFolder folder_;
  UserDefaults defaults_{folder_.file("defaults.json")};
  FakeStageModel model_;
  FakeStageReadings readings_;
  FakeStageImport import_;
  platform::WallpaperStandIn wallpaper_;
  platform::AppearanceStandIn appearance_;
  platform::ManualClock clock_;
  platform::StandInDesktop desktop_{clock_};
  BadgeAudition audition_{[this] { return clock_.mediaTime(); }};
};

// The sample badge follows the Badges section, the "Show Dock badge" switch and the
// restored icon, and sits at the top right of every preview of the edited icon.
TEST_F(BadgeStageTest, SampleBadgeOnThePreviews) {
  readings_.badge = {.effect = BadgeEffect::glow, .threshold = 0};
  const std::unique_ptr<BadgeStage> part = makePart();
  const std::unique_ptr<PreviewStage> stage = makeStage(*part);
  stage->show();
  QCheckBox* toggle = nullptr;
  for (QCheckBox* box : stage->findChildren<QCheckBox*>()) {
    if (box->text() == "Show Dock badge") toggle = box;
  }
  ASSERT_NE(toggle, nullptr);
  const auto plateShows = [&](const QImage& shot, const QRectF& tile) {
    const QRectF plate = sampleBadgePlate(tile.center(), tile.width(), 0, false);
    const QPointF rim(plate.left() + plate.width() * 0.15, plate.center().y());
    return shot.pixelColor((rim * shot.devicePixelRatio()).toPoint()) == QColor(255, 59, 48);
  };
  struct Case {
    const char* name;
    std::optional<std::string> section;
    bool showDockBadge;
    std::int64_t count;
  };
  const Case cases[] = {
      {"Badges open: the threshold, at least one", "Badges", true, 1},
      {"another section: the real count, none here", "Usage", true, 0},
      {"switch off", "Badges", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    defaults_.set(kShowDockBadge, c.showDockBadge);
    EXPECT_EQ(toggle->isChecked(), c.showDockBadge) << "the switch follows the setting";
    stage->setLastSection(c.section);
    EXPECT_EQ(part->badge().count, c.count);
    const QImage shot = shoot(*stage, c.count > 0 ? "badge" : "badge-none");
    const auto tiles = previewColumn(QRectF(stage->card()->rect()));
    for (const StageTile& tile : tiles) {
      EXPECT_EQ(plateShows(shot, tile.frame), c.count > 0) << tile.frame.width();
    }
    // A screen reader meets the painted badge over each preview as one element.
    const QStringList expected(c.count > 0 ? static_cast<qsizetype>(tiles.size()) : 0,
                               QString("Example badge, %1").arg(c.count));
    EXPECT_EQ(spokenBadges(*stage), expected);
  }
  // The switch turned by hand shows the badge again.
  toggle->click();
  EXPECT_TRUE(defaults_.get(kShowDockBadge));
  EXPECT_EQ(part->badge().count, 1);
  // Restored: the badge shows, but its effect is cold.
  model_.restoredOn = true;
  emit model_.changed();
  EXPECT_EQ(part->badge().heat, 0);
}

// Moving the pointer sideways by a fire badge bends its flames: two stages at one moment,
// the pointer swept over one of them only.
TEST_F(BadgeStageTest, ThePointerBendsTheSampleBadgesFlames) {
  readings_.badge = {.effect = BadgeEffect::fire, .threshold = 0};
  defaults_.set(kShowDockBadge, true);
  const std::unique_ptr<BadgeStage> stillPart = makePart(), pushedPart = makePart();
  const std::unique_ptr<PreviewStage> still = makeStage(*stillPart), pushed = makeStage(*pushedPart);
  for (PreviewStage* stage : {still.get(), pushed.get()}) {
    stage->show();
    stage->setLastSection("Badges");
  }
  ASSERT_GT(pushedPart->badge().heat, 0);
  QWidget* card = pushed->card();
  const QRectF tile = previewColumn(QRectF(card->rect()))[0].frame;
  const double side = tile.width() * kSampleBadgeScale;
  const QRectF square(tile.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
  const QRectF plate = sampleBadgePlate(square, {.count = pushedPart->badge().count});
  const auto moveTo = [&](QPointF at) {
    QMouseEvent event(QEvent::MouseMove, at, card->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(card, &event);
    card->grab();  // a painted frame samples the pointer
  };
  for (int i = 0; i < 6; ++i) {
    moveTo(plate.center() + QPointF((i - 2) * 0.4 * plate.height(), 0));
    clock_.advance(0.02);
  }
  const QRect around = plate.adjusted(-plate.height(), -plate.height(), plate.height(), plate.height()).toAlignedRect();
  const QImage a = still->card()->grab().toImage(), b = card->grab().toImage();
  const qreal ratio = a.devicePixelRatio();
  const QRect pixels(around.topLeft() * ratio, around.size() * ratio);
  EXPECT_NE(a.copy(pixels), b.copy(pixels));
}

// The real badge of the selected application, read on a worker through its resolved
// path while the stage shows: shown at once, but a first reading is never an increase.
TEST_F(BadgeStageTest, TheRealDockBadgeIsReadOffTheMainThread) {
  const QString bundle = QString::fromStdString(folder_.file("Mail.app"));
  ASSERT_TRUE(QDir().mkpath(bundle));
  const QString link = QString::fromStdString(folder_.file("Mail link.app"));
  ASSERT_TRUE(QFile::link(bundle, link));
  model_.path = link.toStdString();
  readings_.badge = {.effect = BadgeEffect::glow, .threshold = 0, .trigger = BadgeTrigger::increase};
  std::mutex asked;
  std::vector<std::string> paths;
  const std::unique_ptr<BadgeStage> part = makePart([&](const std::string& path) -> std::int64_t {
    const std::scoped_lock lock(asked);
    paths.push_back(path);
    return 3;
  });
  const std::unique_ptr<PreviewStage> stage = makeStage(*part);
  EXPECT_TRUE(paths.empty()) << "nothing is read off screen";
  stage->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return part->badge().count == 3; }, 3000));
  EXPECT_EQ(part->badge().heat, 0) << "a first reading never counts as an increase";
  const std::scoped_lock lock(asked);
  EXPECT_EQ(paths.front(), QFileInfo(bundle).canonicalFilePath().toStdString());
}

}  // namespace
}  // namespace kd
