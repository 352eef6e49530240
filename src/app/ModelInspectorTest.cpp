// The inspector column over the real store, through its shown widgets: what the edits
// leave in "local-apps.json" and "live-icons.json", and the exported PNG.
#include "app/AllPanesHarness.h"
#include "app/ModelEditor.h"
#include "app/ModelInspector.h"
#include "artwork/compositor/PngData.h"
#include "artwork/controls/ArtworkChoiceButton.h"
#include "artwork/controls/ControlTesting.h"
#include "artwork/controls/PermissionCard.h"
#include "artwork/controls/TreatmentChoice.h"
#include "decorations/views/AccessoryTile.h"
#include "decorations/views/DressUpControls.h"
#include "editor/ArtworkImport.h"
#include "editor/views/AccessCardPane.h"
#include "editor/views/ActionBar.h"
#include "editor/views/AddFlow.h"
#include "editor/views/InspectorBindings.h"
#include "editor/views/InspectorColumn.h"
#include "editor/views/InspectorRow.h"
#include "editor/views/SelectionColumn.h"
#include "editor/views/Sidebar.h"
#include "editor/views/SidebarRow.h"
#include "editor/views/StyleSections.h"
#include "editor/views/UsageSections.h"
#include "finish/LocalAppArtwork.h"
#include "live/ai/store/AiStore.h"
#include "live/badges/views/BadgeInspector.h"
#include "live/mail/views/MailInspector.h"
#include "live/mail/views/MailPresetGallery.h"
#include "shaders/render/ShaderEngine.h"
#include "shaders/views/ShaderControls.h"
#include "testing/JsonPath.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSlider>
#include <boost/json.hpp>

#include <algorithm>
#include <array>

namespace kd {
namespace {

class ModelInspectorEndToEnd : public AllPanesHarness {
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
  static AccessCardPane* pane(InspectorColumn& column, InspectorSection section) {
    open(column, section);
    return dynamic_cast<AccessCardPane*>(column.row(section)->body());
  }
};

// The column's shown widgets on a real display, driven as a user goes; what they look like
// is kept.
class InspectorEndToEndScreenshot : public ModelInspectorEndToEnd {
 protected:
  template <class W>
  static W* titled(QWidget* root, const QString& text) {
    for (W* widget : root->findChildren<W*>()) {
      if (widget->text() == text) return widget;
    }
    return nullptr;
  }
  void waitForSaves(const Model& model) const {
    ASSERT_TRUE(waitFor([&] { return !model.savePending(model.localApps().at(0).id); }));
  }
  static std::string at(const boost::json::object& record, std::initializer_list<const char*> path) {
    return testing::jsonAt(record, path);
  }
};

// An app added through the add flow and styled: what reaches "local-apps.json", and the
// exported PNG against the still icon a fresh store computes from the saved file.
TEST_F(InspectorEndToEndScreenshot, AnAppAddedStyledAndExported) {
  const auto model = makeModel();
  ModelEditor editor(*model, renderers, dockRendering);
  AddFlow flow(editor);
  standIn.filePanels.answer({bundle("Applications/Editor.app", "com.example.Editor")});
  flow.clickCard(false);
  ASSERT_EQ(model->localApps().size(), 1U);
  ASSERT_TRUE(model->localApp().has_value());

  ModelInspector inspector(*model, renderers, originals, launcher);
  ArtworkImport import(inspector, standIn.system.filePanels);
  InspectorColumn column(inspector, inspector, import, allPanes(inspector));
  column.resize(460, 760);
  column.move(10, 10);
  column.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));

  // Custom artwork from a file.
  QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
  picture.fill(QColor(40, 160, 90));
  standIn.filePanels.answer({write("Pictures/Leaf.png", pngData(picture))});
  open(column, InspectorSection::artwork);
  auto* artwork = dynamic_cast<ArtworkSection*>(column.row(InspectorSection::artwork)->body());
  ASSERT_NE(artwork, nullptr);
  QTest::mouseClick(artwork->customTile(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !import.importing(); }));
  ASSERT_EQ(model->style().source(), ArtworkSource::custom);

  // Tint with a gradient paint and a blend, then Two Inks.
  open(column, InspectorSection::color);
  auto* color = dynamic_cast<ColorSection*>(column.row(InspectorSection::color)->body());
  ASSERT_NE(color, nullptr);
  ASSERT_NE(titled<TreatmentChoice>(color, "Tint"), nullptr);
  QTest::mouseClick(titled<TreatmentChoice>(color, "Tint"), Qt::LeftButton);
  // The tint's paint fields stand in the row: a gradient.
  QPushButton* gradient = titled<QPushButton>(color, "Gradient");
  ASSERT_NE(gradient, nullptr);
  gradient->click();
  QComboBox* blend = named<QComboBox>(color, "Blend mode");
  ASSERT_NE(blend, nullptr);
  emit blend->activated(blend->findText("Multiply"));
  waitForSaves(*model);
  boost::json::object style = savedStyle("local-apps.json");
  EXPECT_EQ(at(style, {"artworkSource"}), "\"Custom Artwork\"");
  EXPECT_EQ(at(style, {"customIconName"}), "\"Leaf.png\"");
  EXPECT_EQ(at(style, {"artworkBlend"}), "\"Multiply\"");
  EXPECT_NE(at(style, {"artworkTint", "end"}), "");
  QTest::mouseClick(titled<TreatmentChoice>(color, "Two Inks"), Qt::LeftButton);

  // A finish and a decoration picked on their pickers' tiles, an emblem picture, a badge
  // effect.
  open(column, InspectorSection::shaders);
  auto* shaders = dynamic_cast<ShaderControls*>(column.row(InspectorSection::shaders)->body());
  ASSERT_NE(shaders, nullptr);
  const QString gloss = QString::fromUtf8(rawValue(ShaderEffect::gloss));
  ASSERT_NE(shaders->tile(gloss), nullptr);
  QTest::mouseClick(shaders->tile(gloss), Qt::LeftButton);
  EXPECT_EQ(column.row(InspectorSection::shaders)->summary(), gloss);
  open(column, InspectorSection::dressUp);
  auto* dressUp = dynamic_cast<DressUpControls*>(column.row(InspectorSection::dressUp)->body());
  ASSERT_NE(dressUp, nullptr);
  QTest::mouseClick(dressUp->tile(Accessory::confetti), Qt::LeftButton);
  EXPECT_EQ(column.row(InspectorSection::dressUp)->summary(), "Confetti");
  QImage mark(1024, 512, QImage::Format_ARGB32_Premultiplied);
  mark.fill(Qt::yellow);
  standIn.filePanels.answer({write("Pictures/Mark.png", pngData(mark))});
  open(column, InspectorSection::emblem);
  auto* emblem = dynamic_cast<EmblemSection*>(column.row(InspectorSection::emblem)->body());
  ASSERT_NE(emblem, nullptr);
  QTest::mouseClick(emblem->imageTile(), Qt::LeftButton);
  // The picture is read off the main thread.
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->style().emblem.has_value(); }, 10000));
  AccessCardPane* badges = pane(column, InspectorSection::badges);
  ASSERT_NE(badges, nullptr);
  QTest::mouseClick(dynamic_cast<BadgeInspector*>(badges->content())->cell(BadgeEffect::fire), Qt::LeftButton);
  waitForSaves(*model);

  const boost::json::object record = boost::json::parse(read(data("local-apps.json"))).as_array().at(0).as_object();
  style = record.at("style").as_object();
  EXPECT_EQ(at(style, {"treatment", "mode"}), "\"Two Inks\"");
  EXPECT_EQ(at(style, {"iconShader", "effect"}), "\"" + std::string(rawValue(ShaderEffect::gloss)) + "\"");
  EXPECT_EQ(at(style, {"dressUp", "confetti"}), "true");
  const std::string storedText = at(style, {"emblem"});
  ASSERT_GE(storedText.size(), 2U);
  const QImage storedMark =
      QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(storedText.substr(1, storedText.size() - 2))));
  EXPECT_EQ(storedMark.size(), QSize(256, 128));
  EXPECT_EQ(at(record, {"badgeOptions", "effect"}), "\"Fire\"");
  if (testing::onXDisplay()) {
    // The pickers just used, at the top.
    column.revealSection(InspectorSection::shaders);
    ASSERT_TRUE(waitFor([&] { return shaders->thumbnail(ShaderEffect::chrome) != nullptr; }));
    QTest::qWait(200);
    testing::keepScreenshot(column.frameGeometry().adjusted(-4, -4, 4, 4), "inspector-end-to-end");
  }

  // Export PNG… proposes the app's name and writes the still icon a fresh store computes.
  ActionBar actions(inspector, inspector, {});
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

// A screen reader names a pop-up by its value ("Automatic"); every pop-up of every row,
// for an app and for a live profile, is labelled by its row's title ("Motion").
TEST_F(ModelInspectorEndToEnd, EveryPopUpIsLabelledByItsRow) {
  startWithClaudeAccount();
  model_->addLocalApp(url(bundle("Applications/Editor.app", "com.example.Editor")), false);
  EditorWindow& window = openEditorWithColumn();
  window.show();
  Style finished = model_->style();
  finished.iconShader = IconShader{};
  inspector_->setStyle(finished);
  int popUps = 0;
  for (const char* row : {"Editor", "Claude"}) {
    SCOPED_TRACE(row);
    QTest::mouseClick(window.sidebar().row(row), Qt::LeftButton);
    for (InspectorRow* shown : column_->shownRows()) shown->setOpen(true);
    for (QComboBox* popUp : column_->findChildren<QComboBox*>()) {
      const auto labels = QAccessible::queryAccessibleInterface(popUp)->relations(QAccessible::Label);
      EXPECT_EQ(labels.size(), 1) << popUp->accessibleName().toStdString();
      if (labels.size() == 1) {
        EXPECT_FALSE(labels[0].first->text(QAccessible::Name).isEmpty());
      }
      ++popUps;
    }
  }
  EXPECT_GT(popUps, 5);
}

TEST_F(ModelInspectorEndToEnd, ADarkEditChangesOnlyTheDarkStyle) {
  const auto model = makeModel();
  model->addLocalApp(url(bundle("Applications/Editor.app", "com.example.Editor")), false);
  ModelInspector inspector(*model, renderers, originals, launcher);
  ArtworkImport import(inspector, standIn.system.filePanels);
  InspectorColumn column(inspector, inspector, import);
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

// An AI profile selected in the program's window on a real display and edited through its
// Usage, Percentage and Reset countdown rows as a user goes: each choice is in
// "live-icons.json" at once. The window is kept.
TEST_F(InspectorEndToEndScreenshot, AProfileEditedThroughTheWindowIsSavedAtOnce) {
  startWithClaudeAccount();
  model_->addLocalApp(url(bundle("Applications/Editor.app", "com.example.Editor")), false);
  EditorWindow& window = openEditorWithColumn();
  InspectorColumn* column = column_;
  window.resize(1260, 780);
  window.move(10, 10);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_NE(column, nullptr);
  ASSERT_NE(window.sidebar().row("Claude"), nullptr);
  QTest::mouseClick(window.sidebar().row("Claude"), Qt::LeftButton);
  ASSERT_TRUE(model_->ai().profile().has_value());
  const auto expand = [column](InspectorSection section) {
    if (!column->row(section)->isOpen()) QTest::mouseClick(column->row(section)->header(), Qt::LeftButton);
    return column->row(section)->body();
  };
  // The Usage row's tiles: "None", "Used", "Remaining".
  const auto direction = [&](int tile) {
    return [&, tile] {
      QTest::mouseClick(dynamic_cast<UsageSection*>(expand(InspectorSection::usage))->directionTile(tile),
                        Qt::LeftButton);
    };
  };
  // A row's "Show" pop-up moved to its first ("Always") or last ("Never") entry from the
  // keyboard.
  const auto show = [&](InspectorSection section, const char* popUp, Qt::Key key) {
    return [&, section, popUp, key] {
      QComboBox* shown = named<QComboBox>(expand(section), popUp);
      ASSERT_NE(shown, nullptr) << popUp;
      shown->setFocus();
      QTest::keyClick(shown, key);
    };
  };

  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::pair<const char*, const char*>> keys;  // key, saved JSON; "" when absent
  };
  const InspectorSection percentage = InspectorSection::percentage;
  const InspectorSection reset = InspectorSection::resetCountdown;
  const std::vector<Step> steps = {
      {"Used", direction(1), {{"hidesUsage", ""}, {"showsRemaining", "false"}}},
      {"None", direction(0), {{"hidesUsage", "true"}, {"showsRemaining", "false"}}},
      {"Used again", direction(1), {{"hidesUsage", ""}, {"showsRemaining", "false"}}},
      {"Percentage Never",
       show(percentage, "Show percentage", Qt::Key_End),
       {{"percentageVisibility", "\"never\""}, {"hidePercentage", "true"}}},
      {"Percentage Always",
       show(percentage, "Show percentage", Qt::Key_Home),
       {{"percentageVisibility", "\"always\""}, {"hidePercentage", "false"}}},
      {"Reset Always",
       show(reset, "Show reset countdown", Qt::Key_Home),
       {{"resetVisibility", "\"always\""}, {"countdownMode", "\"Pie + label\""}}},
      {"Reset Never",
       show(reset, "Show reset countdown", Qt::Key_End),
       {{"resetVisibility", "\"never\""}, {"countdownMode", "\"Off\""}}},
      {"Reset Always after Off",
       show(reset, "Show reset countdown", Qt::Key_Home),
       {{"resetVisibility", "\"always\""}, {"countdownMode", "\"Pie + label\""}}},
  };
  for (const Step& step : steps) {
    step.act();
    const boost::json::object style = savedStyle("live-icons.json");
    for (const auto& [key, json] : step.keys) {
      EXPECT_EQ(at(style, {key}), json) << step.what << ": " << key;
    }
  }
  if (testing::onXDisplay()) {
    // Scrolled to the percentage and countdown rows once the open rows, and the sidebar's
    // rows laid out again after each save, have caught up.
    const auto laidOut = [&] {
      return std::ranges::all_of(std::array{InspectorSection::usage, percentage, reset}, [&](InspectorSection each) {
        return column->row(each)->height() >= column->row(each)->sizeHint().height();
      });
    };
    ASSERT_TRUE(waitFor(laidOut));
    column->revealSection(percentage);
    ASSERT_TRUE(waitFor(laidOut));
    ASSERT_TRUE(waitFor([&] {
      const QWidget* row = window.sidebar().row("Claude");
      return row != nullptr && row->isVisible() && row->height() > 0;
    }));
    QDir().mkpath(KD_TEST_ARTIFACTS);
    window.grab().save(KD_TEST_ARTIFACTS "/inspector-ai-profile.png");
  }
}

// The badge, Mail and Messages rows as the program plugs them in, over the real store.
class LivePanesEndToEnd : public ModelInspectorEndToEnd {
 protected:
  LivePanesEndToEnd() {
    LocalApp mail = record("/System/Applications/Mail.app", "com.apple.mail");
    mail.mailActivity = MailOptions{};
    writeApps({mail});
  }
  static QStringList shownTitles(const InspectorColumn& column) {
    QStringList titles;
    for (const InspectorRow* row : column.shownRows()) titles << row->title();
    return titles;
  }
};

TEST_F(LivePanesEndToEnd, AMailAppEditsItsBadgeAndMailRowsThroughTheStore) {
  const auto model = makeModel();
  model->selectLocal(model->localApps()[0]);
  ModelInspector inspector(*model, renderers, originals, launcher);
  ArtworkImport import(inspector, standIn.system.filePanels);
  InspectorColumn column(inspector, inspector, import, allPanes(inspector));
  column.resize(420, 1400);
  column.show();
  EXPECT_EQ(shownTitles(column).mid(0, 5),
            (QStringList{"Badges", "Envelope", "Writing style", "Mail activity", "Artwork"}));
  EXPECT_EQ(column.row(InspectorSection::badges)->summary(), "Off");

  // A badge effect is saved, names the row and moves the audition; its preview asks the
  // Mail presenter to play it on the app's tile and holds a replay token.
  AccessCardPane* badges = pane(column, InspectorSection::badges);
  ASSERT_NE(badges, nullptr);
  EXPECT_TRUE(badges->card()->isHidden()) << "no effect, no card";
  standIn.clock.advance(3);
  auto* effects = dynamic_cast<BadgeInspector*>(badges->content());
  ASSERT_NE(effects, nullptr);
  effects->cell(BadgeEffect::fire)->click();
  ASSERT_TRUE(saved()[0].badgeOptions.has_value());
  EXPECT_EQ(saved()[0].badgeOptions->effect, BadgeEffect::fire);
  EXPECT_EQ(audition.auditionStart(), standIn.clock.mediaTime());
  EXPECT_EQ(column.row(InspectorSection::badges)->summary(), "Fire");
  EXPECT_FALSE(badges->card()->isHidden()) << "an effect without access";
  presenters.log.clear();
  effects->previewButton()->click();
  EXPECT_TRUE(audition.replay().has_value());
  EXPECT_EQ(presenters.log,
            (std::vector<std::string>{"mail.preview " + model->localApps()[0].url.toLocalFile().toStdString()}));

  // A rule switched off is saved; the card stands while a rule is on and access is missing.
  AccessCardPane* rules = pane(column, InspectorSection::mailActivity);
  ASSERT_NE(rules, nullptr);
  EXPECT_FALSE(rules->card()->isHidden());
  auto* letters = dynamic_cast<MailInspector*>(rules->content());
  ASSERT_NE(letters, nullptr);
  letters->compose()->click();
  ASSERT_TRUE(saved()[0].mailActivity.has_value());
  EXPECT_FALSE(saved()[0].mailActivity->compose);
  EXPECT_EQ(saved()[0].badgeOptions->effect, BadgeEffect::fire) << "the badge edit survived the Mail write";
  trust(true);
  inspector.changed();
  EXPECT_TRUE(rules->card()->isHidden());
  EXPECT_TRUE(badges->card()->isHidden());

  // A writing style shows the envelope composing; with imported artwork only "Envelope"
  // is left, and an envelope pick brings the envelope back as the artwork.
  open(column, InspectorSection::mailWriting);
  auto* writing = dynamic_cast<MailPresetGallery*>(column.row(InspectorSection::mailWriting)->body());
  ASSERT_NE(writing, nullptr);
  ASSERT_GE(writing->tiles().size(), 2U);
  writing->tiles()[1]->click();
  EXPECT_EQ(mailPreview.mode(), "compose");
  EXPECT_TRUE(saved()[0].mailActivity->writingStyle.has_value());
  Style imported = model->style();
  imported.artworkSource = ArtworkSource::custom;
  imported.customIcon = QByteArray("png");
  model->setStyle(imported);
  EXPECT_EQ(shownTitles(column).mid(0, 3), (QStringList{"Badges", "Envelope", "Artwork"}));
  open(column, InspectorSection::mailEnvelope);
  auto* envelopes = dynamic_cast<MailPresetGallery*>(column.row(InspectorSection::mailEnvelope)->body());
  ASSERT_NE(envelopes, nullptr);
  envelopes->tiles()[0]->click();
  EXPECT_EQ(mailPreview.mode(), "idle");
  EXPECT_EQ(model->style().source(), ArtworkSource::original);
  EXPECT_EQ(shownTitles(column).mid(0, 4), (QStringList{"Badges", "Envelope", "Writing style", "Mail activity"}));
}

}  // namespace
}  // namespace kd
