// The inspector column over the real store, through its shown widgets: what the edits
// leave in "local-apps.json" and "live-icons.json", and the exported PNG.
#include "app/ModelInspector.h"
#include "artwork/compositor/PngData.h"
#include "artwork/controls/ArtworkChoiceButton.h"
#include "dock/DockBadge.h"
#include "editor/ArtworkImport.h"
#include "editor/views/ActionBar.h"
#include "editor/views/InspectorColumn.h"
#include "editor/views/InspectorRow.h"
#include "editor/views/StyleSections.h"
#include "editor/views/UsageSections.h"
#include "finish/LocalAppArtwork.h"
#include "live/badges/views/BadgeInspector.h"
#include "live/mail/views/MailInspector.h"
#include "model/ModelHarness.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <boost/json.hpp>

namespace kd {
namespace {

class ModelInspectorEndToEnd : public ModelHarness {
 protected:
  boost::json::object savedStyle(const std::string& file, const char* key = "style") const {
    const boost::json::value list = boost::json::parse(read(data(file)));
    return list.as_array().at(0).as_object().at(key).as_object();
  }
  static void open(InspectorColumn& column, InspectorSection section) {
    if (!column.row(section)->isOpen()) column.row(section)->header()->click();
  }
  template <class W>
  static W* named(QWidget* root, const QString& name) {
    for (W* widget : root->findChildren<W*>()) {
      if (widget->accessibleName() == name) return widget;
    }
    return nullptr;
  }
};

TEST_F(ModelInspectorEndToEnd, EditsOfALocalAppAreSavedOnceAfterThePauseAndExportMatchesAFreshStore) {
  const auto model = makeModel();
  model->addLocalApp(url(bundle("Applications/Editor.app", "com.example.Editor")), false);
  ModelInspector inspector(*model, renderers, launcher);
  ArtworkImport import(inspector, standIn.system.filePanels);
  InspectorColumn column(inspector, import);
  column.resize(420, 1400);
  column.show();

  // A tint blend, then a burst of emblem size and colour choices.
  open(column, InspectorSection::color);
  auto* color = dynamic_cast<ColorSection*>(column.row(InspectorSection::color)->body());
  ASSERT_NE(color, nullptr);
  Style tint = model->style();
  ArtworkTreatment treatment = tint.currentTreatment();
  treatment.mode = ArtworkColorMode::tint;
  tint.setCurrentTreatment(treatment);
  model->setStyle(tint);
  QComboBox* blend = named<QComboBox>(color, "Blend mode");
  ASSERT_NE(blend, nullptr);
  ASSERT_FALSE(blend->isHidden());
  const int savesBefore = rewards.saves;
  emit blend->activated(3);
  Style emblem = model->style();
  QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::yellow);
  emblem.emblem = pngData(picture);
  model->setStyle(emblem);
  open(column, InspectorSection::emblem);
  QComboBox* size = named<QComboBox>(column.row(InspectorSection::emblem)->body(), "Emblem size");
  ASSERT_NE(size, nullptr);
  emit size->activated(size->findText("Large (85)"));
  EXPECT_EQ(rewards.saves, savesBefore);  // nothing written during the burst
  const QUuid id = model->localApps()[0].id;
  ASSERT_TRUE(waitFor([&] { return !model->savePending(id); }));
  EXPECT_EQ(rewards.saves, savesBefore + 1);
  const boost::json::object style = savedStyle("local-apps.json");
  EXPECT_EQ(style.at("artworkBlend"), "Multiply");
  EXPECT_TRUE(style.contains("artworkTint"));
  EXPECT_EQ(style.at("emblemSize").to_number<double>(), 85);
  EXPECT_TRUE(style.contains("emblem"));

  // Export PNG… proposes the app's name and writes the still icon a fresh store computes.
  ActionBar actions(inspector, {});
  const std::string exported = folder.file("export.png");
  standIn.filePanels.answer({exported});
  ASSERT_NE(actions.button("Export PNG…"), nullptr);
  actions.button("Export PNG…")->click();
  ASSERT_EQ(standIn.filePanels.saveRequests.size(), 1U);
  EXPECT_EQ(standIn.filePanels.saveRequests[0].suggestedName, "Editor.png");
  const QImage written = QImage::fromData(QByteArray::fromStdString(read(exported)), "PNG");
  const auto fresh = makeModel();
  ASSERT_EQ(fresh->localApps().size(), 1U);
  const QImage expected = LocalAppArtwork(fresh->localApps()[0], renderers).icon();
  EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32_Premultiplied),
            expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST_F(ModelInspectorEndToEnd, ADarkEditChangesOnlyTheDarkStyle) {
  const auto model = makeModel();
  model->addLocalApp(url(bundle("Applications/Editor.app", "com.example.Editor")), false);
  ModelInspector inspector(*model, renderers, launcher);
  ArtworkImport import(inspector, standIn.system.filePanels);
  InspectorColumn column(inspector, import);
  column.separateDark()->click();
  column.appearanceButton(IconAppearance::dark)->click();
  open(column, InspectorSection::emblem);
  Style dark = model->style();
  dark.emblemSize = 40;
  dark.emblem = QByteArray("png");
  model->setStyle(dark);
  const QUuid id = model->localApps()[0].id;
  ASSERT_TRUE(waitFor([&] { return !model->savePending(id); }));
  const boost::json::object record = boost::json::parse(read(data("local-apps.json"))).as_array().at(0).as_object();
  EXPECT_FALSE(record.at("style").as_object().contains("emblem"));
  EXPECT_EQ(record.at("darkStyle").as_object().at("emblemSize").to_number<double>(), 40);
}

TEST_F(ModelInspectorEndToEnd, AProfileEditIsSavedAtOnceThroughTheUsageRows) {
  const LiveProfile claude{.id = QUuid::createUuid(),
                           .product = Product::claude,
                           .name = "Claude",
                           .style = Style::initial(Product::claude)};
  write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(std::vector{claude})));
  const auto model = makeModel();
  model->selectProfile(claude);
  ModelInspector inspector(*model, renderers, launcher);
  ArtworkImport import(inspector, standIn.system.filePanels);
  InspectorColumn column(inspector, import);
  open(column, InspectorSection::usage);
  auto* usage = dynamic_cast<UsageSection*>(column.row(InspectorSection::usage)->body());
  ASSERT_NE(usage, nullptr);
  usage->directionTile(1)->click();
  boost::json::object style = savedStyle("live-icons.json");
  EXPECT_FALSE(style.contains("hidesUsage"));
  EXPECT_EQ(style.at("showsRemaining"), false);

  open(column, InspectorSection::percentage);
  QComboBox* percentage = named<QComboBox>(column.row(InspectorSection::percentage)->body(), "Show percentage");
  ASSERT_NE(percentage, nullptr);
  emit percentage->activated(3);
  open(column, InspectorSection::resetCountdown);
  QComboBox* reset = named<QComboBox>(column.row(InspectorSection::resetCountdown)->body(), "Show reset countdown");
  ASSERT_NE(reset, nullptr);
  emit reset->activated(0);
  style = savedStyle("live-icons.json");
  EXPECT_EQ(style.at("percentageVisibility"), "never");
  EXPECT_EQ(style.at("hidePercentage"), true);
  EXPECT_EQ(style.at("resetVisibility"), "always");
  EXPECT_EQ(style.at("countdownMode"), "Pie + label");
}

TEST_F(ModelInspectorEndToEnd, AMailAppShowsTheBadgeAndMailPanesWhoseEditsAreSaved) {
  LocalApp mail = record("/System/Applications/Mail.app", "com.apple.mail");
  mail.mailActivity = MailOptions{};
  writeApps({mail});
  const auto model = makeModel();
  model->selectLocal(model->localApps()[0]);
  ModelInspector inspector(*model, renderers, launcher);
  ArtworkImport import(inspector, standIn.system.filePanels);
  dock::DockBadgeAlignment alignment(defaults);
  InspectorPanes panes;
  panes.badges.make = [&](QWidget* parent) -> QWidget* {
    return new BadgeInspector(
        inspector.badgeOptions(), std::nullopt, [] {}, alignment, standIn.system.desktop.motion, parent);
  };
  panes.mail.make = [&](QWidget* parent) -> QWidget* {
    return new MailInspector(inspector.mailOptions(), {[] { return QString(); }, [](const QString&) {}}, parent);
  };
  InspectorColumn column(inspector, import, panes);
  column.resize(420, 1400);
  column.show();
  ASSERT_FALSE(column.row(InspectorSection::badges)->isHidden());
  ASSERT_FALSE(column.row(InspectorSection::mail)->isHidden());
  EXPECT_TRUE(column.row(InspectorSection::messages)->isHidden());

  open(column, InspectorSection::badges);
  auto* badges = dynamic_cast<BadgeInspector*>(column.row(InspectorSection::badges)->body());
  ASSERT_NE(badges, nullptr);
  badges->cell(BadgeEffect::fire)->click();
  ASSERT_TRUE(saved()[0].badgeOptions.has_value());
  EXPECT_EQ(saved()[0].badgeOptions->effect, BadgeEffect::fire);

  open(column, InspectorSection::mail);
  auto* letters = dynamic_cast<MailInspector*>(column.row(InspectorSection::mail)->body());
  ASSERT_NE(letters, nullptr);
  ASSERT_TRUE(letters->compose()->isChecked());
  letters->compose()->click();
  ASSERT_TRUE(saved()[0].mailActivity.has_value());
  EXPECT_FALSE(saved()[0].mailActivity->compose);
  // The badge edit survived the Mail write.
  EXPECT_EQ(saved()[0].badgeOptions->effect, BadgeEffect::fire);
}

}  // namespace
}  // namespace kd
