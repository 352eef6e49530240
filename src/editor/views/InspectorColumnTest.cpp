/*
 * Drives the inspector column, the action bar, the small pickers and one collapsible row as a user
 * would, then reads back what they show and store. Most tests put a selection into a fake model,
 * call its announce() so that the widgets refresh, click or type, and compare the model's current
 * style and its log of writes. Refreshing and writing are checked apart: a store change may alter
 * what is shown but must add no write. Tests that plug in panes build their own column, because
 * the factories have to be in place when it is constructed. Work that is put off to the event loop
 * needs processEvents() or a wait before it can be checked.
 */
#include "artwork/controls/ArtworkChoiceButton.h"
#include "artwork/controls/ControlTesting.h"
#include "artwork/controls/TreatmentControls.h"
#include "editor/ArtworkImport.h"
#include "editor/FakeInspectorModel.h"
#include "editor/FakeItemActions.h"
#include "editor/FakeUsagePreviews.h"
#include "editor/views/ActionBar.h"
#include "editor/views/EmojiEmblemPicker.h"
#include "editor/views/IconPositionPicker.h"
#include "editor/views/InspectorColumn.h"
#include "editor/views/InspectorRow.h"
#include "editor/views/PresetSample.h"
#include "editor/views/SampleTile.h"
#include "editor/views/StyleSections.h"
#include "editor/views/UsageSections.h"
#include "platform/desktop/ScriptedFilePanels.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace kd {
namespace {

// Gives the app a new id on each call, so two calls with the same path make two different
// selections.
LocalApp appNamed(const char* path) {
  LocalApp app;
  app.id = QUuid::createUuid();
  app.url = QUrl::fromLocalFile(path);
  return app;
}

// A column over a fake store whose selection the test switches.
struct ColumnFixture {
  // The column is already built when this body runs, so the first app reaches it through select()
  // and announce(), the same way as later selections.
  ColumnFixture() {
    select(appNamed("/Applications/Notes.app"));
    column.resize(420, 900);
  }
  // Fills in the whole selection before announcing it. Announcing earlier would let the column
  // refresh on a mix of the old and the new item.
  void select(const LocalApp& app) {
    model.app = app;
    model.liveProfile.reset();
    model.selected = app.id;
    model.current = app.style;
    model.announce();
  }
  // The counterpart of select() for a profile: the app is cleared, so the model holds one kind of
  // item at a time. The style is the product's initial one, which hides usage until a test changes
  // it.
  void selectProfile(Product product) {
    LiveProfile profile;
    profile.id = QUuid::createUuid();
    profile.product = product;
    profile.style = Style::initial(product);
    model.app.reset();
    model.liveProfile = profile;
    model.selected = profile.id;
    model.selectedProduct = product;
    model.current = profile.style;
    model.announce();
  }
  // Clicking a header toggles its row, so a row that is already open is left alone; a second click
  // would close it.
  void open(InspectorSection section) {
    if (!column.row(section)->isOpen()) column.row(section)->header()->click();
  }
  // Opens the row before asking for its body. The cast gives null when the body is of another
  // type, so callers assert on the result before using it.
  template <class T>
  T* body(InspectorSection section) {
    open(section);
    return dynamic_cast<T*>(column.row(section)->body());
  }
  // Titles in display order, which lets a test check the choice of rows and their order in one
  // comparison.
  QStringList shownTitles() const {
    QStringList titles;
    for (const InspectorRow* row : column.shownRows()) titles << row->title();
    return titles;
  }

  // Declaration order matters here: the column keeps references to the model, the usage previews
  // and the import, so it comes last and is destroyed first.
  FakeInspectorModel model;
  FakeUsagePreviews usage;
  platform::ScriptedFilePanels panels;
  // The reader does nothing and never calls back with a result, so an import that is started stays
  // in progress for the rest of the test.
  ArtworkImport import{
      model, panels,
      [](const std::string&, const ArtworkImport::Read&, const std::function<void(ArtworkImport::LoadResult)>&) {}};
  InspectorColumn column{model, usage, import};
};

// Finds a control by its accessible name, so tests do not depend on the layout. Returns the first
// match, or null when no widget of type W has that name.
template <class W>
W* findNamed(QWidget* root, const QString& accessibleName) {
  for (W* widget : root->findChildren<W*>()) {
    if (widget->accessibleName() == accessibleName) return widget;
  }
  return nullptr;
}

// Opens the rows first so that their controls exist and take part in the refreshes that follow.
TEST(InspectorColumn, RefreshingNeverWrites) {
  ColumnFixture f;
  f.selectProfile(Product::claude);
  for (InspectorSection section :
       {InspectorSection::artwork, InspectorSection::color, InspectorSection::usage, InspectorSection::percentage,
        InspectorSection::resetCountdown, InspectorSection::emblem}) {
    f.open(section);
  }
  // Awkward states for a refresh: emblem bytes that are no image, and a usage key with no value. A
  // control that fell back to a default here must not store it.
  f.model.current.emblem = QByteArray("not an image");
  f.model.current.hidesUsage.reset();
  f.model.announce();
  f.select(appNamed("/Applications/Notes.app"));
  f.model.setEditingAppearance(IconAppearance::dark);
  f.selectProfile(Product::cursor);
  // Checked once at the end, so a write from any of the refreshes, selection changes or the change
  // to Dark above would fail the test.
  EXPECT_TRUE(f.model.writes.empty());
}

// The fill tiles draw the current style with their own fill and no percentage, once per
// burst of changes, and not again for an unchanged style.
TEST(InspectorColumn, FillPresetsDrawTheirSampleOncePerChange) {
  ColumnFixture f;
  f.selectProfile(Product::claude);
  // A new profile hides its usage, so it is turned on before the fill tiles are examined.
  f.model.current.hidesUsage = false;
  f.usage.artwork = QImage(8, 8, QImage::Format_ARGB32_Premultiplied);
  f.usage.artwork.fill(Qt::red);
  f.model.announce();
  auto* usage = f.body<UsageSection>(InspectorSection::usage);
  ASSERT_NE(usage, nullptr);
  // Runs the pending events, then swaps the list of requested styles out of the fake. The fake's
  // list is left empty, so each call returns just the requests made since the previous one.
  const auto drawn = [&f] {
    QCoreApplication::processEvents();
    std::vector<Style> asked;
    asked.swap(f.usage.sampled);
    return asked;
  };
  std::vector<Style> asked = drawn();
  // One request for each of the two tiles: index 0 without water, index 1 with it. Both hide the
  // percentage and keep the hue of the current style.
  ASSERT_EQ(asked.size(), 2U);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(asked[i].waterEnabled, i == 1);
    EXPECT_EQ(asked[i].hidePercentage, true);
    EXPECT_EQ(asked[i].hue, f.model.current.hue);
    EXPECT_FALSE(usage->fillSample(i)->image().isNull());
  }
  // The style is the same as at the last draw, so this announcement must ask for no samples.
  f.model.announce();
  EXPECT_TRUE(drawn().empty());
  // Two announcements with no event processing between them form one burst. Drawing on each would
  // ask for four samples; the expected result is two, both after the last change, so the first has
  // hue 20 and not 10.
  for (const double hue : {10.0, 20.0}) {
    f.model.current.hue = hue;
    f.model.announce();
  }
  asked = drawn();
  ASSERT_EQ(asked.size(), 2U);
  EXPECT_EQ(asked[0].hue, 20);
}

// "Installed fonts" lists each family's fonts; one is stored by its PostScript name and
// the menu then shows its display name.
TEST(InspectorColumn, AFontOfAFamilyIsStoredByItsPostScriptName) {
  ColumnFixture f;
  f.selectProfile(Product::claude);
  f.model.current.hidesUsage = false;
  f.model.announce();
  f.open(InspectorSection::percentage);
  auto* button = findNamed<QToolButton>(f.column.row(InspectorSection::percentage)->body(), "Percentage font");
  ASSERT_NE(button, nullptr);
  // No menu pops up in this test, so aboutToShow is emitted by hand to let a menu that fills
  // itself on opening do so. Returns null when no entry has the title.
  const auto submenu = [](QMenu* menu, const QString& title) -> QMenu* {
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
      if (action->text() == title) return action->menu();
    }
    return nullptr;
  };
  // Walks two levels down, from the button's menu to the installed fonts and then to the family.
  // The DejaVu Sans family has to be installed where the test runs, or the assertion below stops
  // it.
  QMenu* family = submenu(submenu(button->menu(), "Installed fonts"), "DejaVu Sans");
  ASSERT_NE(family, nullptr);
  emit family->aboutToShow();
  QAction* bold = nullptr;
  for (QAction* action : family->actions()) {
    if (action->text() == "DejaVu Sans Bold") bold = action;
  }
  ASSERT_NE(bold, nullptr);
  bold->trigger();
  // The style holds the PostScript name, while the menu entry and the button use the display name
  // "DejaVu Sans Bold". The two must not be mixed up when storing or showing a font.
  EXPECT_EQ(f.model.current.font, "DejaVuSans-Bold");
  f.model.announce();
  EXPECT_EQ(button->text(), "DejaVu Sans Bold");
}

TEST(InspectorColumn, ADraggedSliderKeepsItsDragAndTouchingAControlStoresItsDefault) {
  ColumnFixture f;
  // These bytes are no real image; the test just needs an emblem to be present, and a shadow, so
  // that the shadow controls can be used.
  f.model.current.emblem = QByteArray("png");
  f.model.current.emblemShadow = EmblemShadow::neutral;
  f.model.announce();
  auto* emblem = f.body<EmblemSection>(InspectorSection::emblem);
  ASSERT_NE(emblem, nullptr);
  QSlider* opacity = findNamed<QSlider>(emblem, "Shadow opacity");
  ASSERT_NE(opacity, nullptr);
  // Marks the handle as held, as during a mouse drag.
  opacity->setSliderDown(true);
  opacity->setValue(100);
  // Read back instead of assumed to be 100, since a slider limits a value to its own range.
  const int dragged = opacity->value();
  // The store changes to 0.9 in the middle of the drag. Following it would pull the handle away
  // from the user's pointer, so the slider must keep its value.
  f.model.current.shadowOpacity = 0.9;
  f.model.announce();
  EXPECT_EQ(opacity->value(), dragged);
  opacity->setSliderDown(false);

  // "None" is what the picker shows while unset; choosing it once stores it.
  f.model.current.emblemShadow.reset();
  f.model.announce();
  QComboBox* shadow = findNamed<QComboBox>(emblem, "Emblem shadow");
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->currentText(), "None");
  // "None" is already the current entry, so setting the index again would emit nothing. The
  // activated signal stands for a user's choice even when the entry stays the same, and that
  // choice must turn an unset shadow into a stored one.
  emit shadow->activated(0);
  EXPECT_EQ(f.model.current.emblemShadow, EmblemShadow::none);
}

// Open rows are remembered for the column as a whole and not per item, so switching between
// profiles and apps must not lose them.
TEST(InspectorColumn, OpenRowsSurviveSelectionChanges) {
  ColumnFixture f;
  f.open(InspectorSection::color);
  f.selectProfile(Product::chat);
  f.open(InspectorSection::percentage);
  EXPECT_TRUE(f.column.row(InspectorSection::color)->isOpen());
  f.select(appNamed("/Applications/Maps.app"));
  EXPECT_TRUE(f.column.row(InspectorSection::color)->isOpen());
  // An app has no percentage row. The row is hidden, yet it still counts as open, as the list of
  // titles at the end shows.
  EXPECT_TRUE(f.column.row(InspectorSection::percentage)->isHidden());
  f.selectProfile(Product::chat);
  EXPECT_TRUE(f.column.row(InspectorSection::percentage)->isOpen() ||
              f.column.row(InspectorSection::percentage)->isHidden());
  // The list keeps the order in which rows were opened, and a row that is hidden for the current
  // selection stays in it.
  EXPECT_EQ(f.column.openSections().titles(), (std::vector<std::string>{"Color", "Percentage"}));
}

// In a short column, a section opened below the fold scrolls into view: whole when it
// fits, header first when it is taller than the column.
TEST(InspectorColumn, AnOpenedSectionScrollsIntoViewHeaderFirst) {
  struct Case {
    int height;
    bool taller;  // the opened section is taller than the view
  };
  // At height 300 the emblem section fits into the view; at 110 it is taller than the view, so
  // just its top can be aligned.
  for (const Case c : {Case{300, false}, Case{110, true}}) {
    SCOPED_TRACE(c.height);
    ColumnFixture f;
    f.selectProfile(Product::claude);
    f.column.resize(420, c.height);
    f.column.show();
    // Three open rows above push the emblem row down, below the visible part of the column.
    f.open(InspectorSection::artwork);
    f.open(InspectorSection::color);
    f.open(InspectorSection::usage);
    QCoreApplication::processEvents();
    auto* scroll = f.column.findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    // Opening those rows may have scrolled the view, so it is put back to the top before
    // measuring.
    scroll->verticalScrollBar()->setValue(0);
    const InspectorRow* emblem = f.column.row(InspectorSection::emblem);
    // The row's top edge relative to the visible area, so it changes with scrolling: 0 is flush
    // with the upper edge, and a value of at least the viewport's height is below the fold.
    const auto top = [&] { return emblem->mapTo(scroll->viewport(), QPoint()).y(); };
    // Without this the test could pass for a row that was in view from the start.
    ASSERT_GE(top(), scroll->viewport()->height());
    f.open(InspectorSection::emblem);
    QCoreApplication::processEvents();
    // Confirms that the case is what its flag says, before the matching expectation is chosen.
    ASSERT_EQ(emblem->height() > scroll->viewport()->height(), c.taller);
    if (c.taller) {
      EXPECT_EQ(top(), 0);
    } else {
      EXPECT_GE(top(), 0);
      EXPECT_LE(top() + emblem->height(), scroll->viewport()->height());
    }
    // Once the user has scrolled, the section growing leaves the view where it is.
    scroll->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    // The view was moved with triggerAction, which emits actionTriggered as a user's scrolling
    // does; setValue does not. The row then grows by 40 pixels, and the scroll position must stay
    // at 0 and not follow the row.
    f.column.row(InspectorSection::emblem)->setMinimumHeight(emblem->height() + 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
  }
}

TEST(InspectorColumn, RowsBySelectionWithoutPanesThatDoNotExistYet) {
  ColumnFixture f;
  EXPECT_EQ(f.shownTitles(), (QStringList{"Artwork", "Color", "Emblem"}));
  f.selectProfile(Product::claude);
  // A new profile hides its usage: no percentage row.
  EXPECT_EQ(f.shownTitles(), (QStringList{"Artwork", "Color", "Usage", "Reset countdown", "Emblem"}));
  // The usage row stays available while usage is hidden, since it is where the user turns it on;
  // its summary then reads "None".
  EXPECT_EQ(f.column.row(InspectorSection::usage)->summary(), "None");
}

TEST(InspectorColumn, PanesPlugInThroughTheirFactories) {
  FakeInspectorModel model;
  FakeUsagePreviews usage;
  LocalApp mail = appNamed("/System/Applications/Mail.app");
  // Makes this a Mail app with live activity, so a missing Mail row below is due to its missing
  // pane and not to the app.
  mail.mailActivity = MailOptions{};
  model.app = mail;
  model.selected = mail.id;
  platform::ScriptedFilePanels panels;
  ArtworkImport import(model, panels);
  // Counts the calls of the factory, which tells reuse of a pane apart from rebuilding it.
  int made = 0;
  InspectorPanes panes;
  panes.mailEnvelope.make = [&made](QWidget* parent) {
    ++made;
    return new QLabel("mail pane", parent);
  };
  panes.badges.make = [](QWidget* parent) { return new QLabel("badges", parent); };
  panes.badges.summary = [] { return std::string("Fire"); };
  InspectorColumn column(model, usage, import, panes);
  QStringList titles;
  for (const InspectorRow* row : column.shownRows()) titles << row->title();
  // Rows whose panes the app did not plug in stay hidden.
  EXPECT_EQ(titles, (QStringList{"Badges", "Envelope", "Artwork", "Color", "Emblem"}));
  EXPECT_EQ(column.row(InspectorSection::badges)->summary(), "Fire");
  // The Mail rows carry an envelope, a pencil and a full tray.
  EXPECT_EQ(column.row(InspectorSection::mailEnvelope)->symbol(), ControlSymbol::envelopeFill);
  // The writing and activity rows are hidden here, but they exist and can be looked up, so their
  // symbols can be checked without panes for them.
  EXPECT_EQ(column.row(InspectorSection::mailWriting)->symbol(), ControlSymbol::pencil);
  EXPECT_EQ(column.row(InspectorSection::mailActivity)->symbol(), ControlSymbol::trayFullFill);
  column.row(InspectorSection::mailEnvelope)->header()->click();
  EXPECT_EQ(made, 1);
  model.announce();
  // Announcing the same selection refreshes the existing pane; making a new one would throw away
  // its state.
  EXPECT_EQ(made, 1);
  // Another selection gets a pane of its own.
  LocalApp other = mail;
  // A copy that differs in its id alone, which is enough to count as another selection.
  other.id = QUuid::createUuid();
  model.app = other;
  model.selected = other.id;
  model.announce();
  // No click is needed: the envelope row stayed open over the change, so its new pane is made at
  // once and the count goes from 1 to 2.
  EXPECT_EQ(made, 2);
}

// Each Safari row carries its own symbol, drawn in the accent colour only while open.
TEST(InspectorColumn, SafariRowsShowTheirSymbols) {
  ColumnFixture f;
  InspectorPanes panes;
  // Called with a section's name to get that section's pane. The inner factory captures the name
  // by value because it runs later, when the argument is gone.
  panes.safari = [](const std::string& section) {
    InspectorPane pane;
    pane.make = [section](QWidget* parent) { return new QLabel(QString::fromStdString(section), parent); };
    return pane;
  };
  // A second column over the fixture's model, since the fixture's own column has no Safari panes.
  // Both refresh when the model announces.
  InspectorColumn column(f.model, f.usage, f.import, panes);
  LocalApp safari = appNamed("/Applications/Safari.app");
  safari.safariCompass = SafariCompass::preset(SafariCompass::Preset::juice);
  f.select(safari);
  const struct {
    InspectorSection section;
    ControlSymbol symbol;
  } rows[] = {
      {InspectorSection::safariCompass, ControlSymbol::compassFill},
      {InspectorSection::safariCase, ControlSymbol::dialMarks},
      {InspectorSection::safariNeedle, ControlSymbol::dialMarks},
      {InspectorSection::safariActivity, ControlSymbol::arrowClockwise},
  };
  for (const auto& row : rows) {
    EXPECT_FALSE(column.row(row.section)->isHidden()) << sectionTitle(row.section);
    EXPECT_EQ(column.row(row.section)->symbol(), row.symbol) << sectionTitle(row.section);
  }
  QAbstractButton* header = column.row(InspectorSection::safariCompass)->header();
  // The column is not on screen yet, so the header gets a fixed size for the pixel count.
  header->resize(300, 35);
  // Counts pixels that match the highlight colour exactly, in the leftmost 60 columns where the
  // symbol sits. Blended pixels at the symbol's edges do not match, so they are not counted.
  const auto accentPixels = [header] {
    const QImage shot = header->grab().toImage();
    const QRgb accent = header->palette().color(QPalette::Highlight).rgb();
    int count = 0;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < 60; ++x) count += shot.pixel(x, y) == accent;
    }
    return count;
  };
  EXPECT_EQ(accentPixels(), 0);
  header->click();
  // Asks for more than 20 pixels, so that a few stray ones cannot pass for a drawn symbol.
  EXPECT_GT(accentPixels(), 20);
  column.resize(420, 400);
  // The picture is written for people to look at; the test compares nothing with it.
  QDir().mkpath(KD_TEST_ARTIFACTS);
  column.grab().save(KD_TEST_ARTIFACTS "/inspector-safari-rows.png");
}

// A Finder with a face gets its pane in place of the sections, which it shows inside
// itself; without a face, the sections come back to the column.
TEST(InspectorColumn, TheFinderPaneHostsTheSections) {
  FakeInspectorModel model;
  FakeUsagePreviews usage;
  LocalApp finder = appNamed("/System/Library/CoreServices/Finder.app");
  finder.finderFace = FinderFace();
  model.app = finder;
  model.selected = finder.id;
  platform::ScriptedFilePanels panels;
  ArtworkImport import(model, panels);
  int made = 0;
  QWidget* hosted = nullptr;
  QWidget* revealed = nullptr;
  InspectorPanes panes;
  // Takes over the sections widget by making it a child of the new pane, and remembers it so that
  // release can hand it back.
  panes.finder.make = [&](QWidget* sections, QWidget* parent) {
    ++made;
    auto* pane = new QWidget(parent);
    sections->setParent(pane);
    hosted = sections;
    return pane;
  };
  // Detaches the sections before the pane goes away. A QWidget deletes its children, so sections
  // still inside the pane would be destroyed with it, along with the rows the column points to.
  panes.finder.release = [&](QWidget*) {
    hosted->setParent(nullptr);
    return hosted;
  };
  panes.finder.reveal = [&](QWidget*, QWidget* row) { revealed = row; };
  InspectorColumn column(model, usage, import, panes);
  ASSERT_NE(column.hostingPane(), nullptr);
  EXPECT_EQ(column.title()->text(), "Character");
  EXPECT_TRUE(column.hostingPane()->isAncestorOf(column.row(InspectorSection::badges)));
  // While the pane hosts the sections, the column asks the pane to bring the row into view, and
  // passes it the row itself.
  column.revealSection(InspectorSection::color);
  EXPECT_EQ(revealed, column.row(InspectorSection::color));
  model.announce();
  EXPECT_EQ(made, 1) << "the same app keeps its pane";

  column.closeAllSections();
  EXPECT_EQ(made, 2) << "a fresh start builds the pane anew";

  // Sets the face aside as paused and clears the live one. The app's id is unchanged, so the
  // column has to react to the missing face and not to a new selection.
  model.app->pausedFinderFace = model.app->finderFace;
  model.app->finderFace.reset();
  model.announce();
  EXPECT_EQ(column.hostingPane(), nullptr);
  EXPECT_EQ(column.title()->text(), "Appearance");
  // The pane is gone by now, so this shows that the rows outlived it and are back in the column.
  EXPECT_TRUE(column.isAncestorOf(column.row(InspectorSection::badges)));
}

TEST(InspectorColumn, TreatmentPanelIsRebuiltForANewSourceNotForATint) {
  ColumnFixture f;
  auto* color = f.body<ColorSection>(InspectorSection::color);
  ASSERT_NE(color, nullptr);
  // The pointers to earlier panels are just compared and never followed, as a rebuild may have
  // deleted the panel.
  const TreatmentControls* first = color->treatment();
  Style tinted = f.model.current;
  tinted.artworkTint = AnimationTint{.red = 0.2, .green = 0.5, .blue = 0.9};
  f.model.setStyle(tinted);
  // The tint can be changed from this very panel, so a rebuild would replace the controls while
  // the user works with them.
  EXPECT_EQ(color->treatment(), first);
  Style custom = f.model.current;
  custom.customIcon = QByteArray("png");
  custom.artworkSource = ArtworkSource::custom;
  f.model.setStyle(custom);
  // Custom artwork is another source, so the controls made for the previous one no longer apply.
  EXPECT_NE(color->treatment(), first);
  const TreatmentControls* second = color->treatment();
  f.select(appNamed("/Applications/Maps.app"));
  // Another app brings its own artwork, so the panel is rebuilt even though the color row stays
  // open.
  EXPECT_NE(color->treatment(), second);
}

TEST(InspectorColumn, UsageTilesAndPickersStoreTheirKeys) {
  ColumnFixture f;
  f.selectProfile(Product::cursor);
  auto* usage = f.body<UsageSection>(InspectorSection::usage);
  ASSERT_NE(usage, nullptr);
  EXPECT_TRUE(usage->directionTile(0)->isActive());
  usage->directionTile(2)->click();
  // The key is an optional, and EXPECT_FALSE holds when it has no value. The click must therefore
  // clear it; a stored false would fail here.
  EXPECT_FALSE(f.model.current.hidesUsage);
  EXPECT_EQ(f.model.current.showsRemaining, true);
  // The row appears as a result of the click alone, with no announcement by the test.
  EXPECT_FALSE(f.column.row(InspectorSection::percentage)->isHidden());
  EXPECT_TRUE(usage->fillTile(0)->isSelected());
  usage->fillTile(1)->click();
  EXPECT_EQ(f.model.current.waterEnabled, true);
  EXPECT_TRUE(usage->fillTile(1)->isSelected());
  // The two fills exclude each other, so choosing one must also unmark the other.
  EXPECT_FALSE(usage->fillTile(0)->isSelected());

  auto* reset = f.body<ResetCountdownSection>(InspectorSection::resetCountdown);
  QComboBox* show = findNamed<QComboBox>(reset, "Show reset countdown");
  ASSERT_NE(show, nullptr);
  EXPECT_EQ(show->currentText(), "Never");
  // Emitting the signal does not move the combo box's own index, so the result is read from the
  // style and from the row's summary.
  emit show->activated(0);
  EXPECT_EQ(f.model.current.countdownMode, CountdownMode::label);
  EXPECT_EQ(f.column.row(InspectorSection::resetCountdown)->summary(), "Label");
  QComboBox* size = findNamed<QComboBox>(reset, "Countdown size");
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->currentText(), "Medium (32)");
}

// A number being typed is no value yet: it is stored when editing ends or on a step, so a
// profile's list file is not written once per keystroke. The steppers show the whole
// number but keep a stored fraction.
TEST(InspectorColumn, NumberFieldsStoreOnAStepOrWhenEditingEndsAndKeepFractions) {
  // One set of steps for two fields, each reached through a pointer to member. The text cuts the
  // fraction off and does not round it: 12.75 shows as "12 hours". A step adds to the stored
  // number, not to the shown one: 82.5 + 5 = 87.5 and 12.75 + 1 = 13.75.
  const struct {
    InspectorSection section;
    const char* name;
    std::optional<double> Style::*field;
    double stored;
    QString shown;
    double stepped;
    QString typed;  // the text once 48 is stored
  } cases[] = {
      {InspectorSection::percentage, "Usage threshold", &Style::percentageThreshold, 82.5, "82% used", 87.5,
       "48% used"},
      {InspectorSection::resetCountdown, "Time remaining", &Style::resetThresholdHours, 12.75, "12 hours", 13.75,
       "48 hours"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ColumnFixture f;
    f.selectProfile(Product::claude);
    // Usage is shown and both visibilities are set to threshold, so the same setup provides the
    // number field in either row.
    f.model.current.hidesUsage = false;
    f.model.current.percentageVisibility = UsageVisibility::threshold;
    f.model.current.resetVisibility = UsageVisibility::threshold;
    f.model.current.*c.field = c.stored;
    f.model.announce();
    f.open(c.section);
    auto* field = findNamed<QAbstractSpinBox>(f.column.row(c.section)->body(), c.name);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), c.shown);
    // Editing that changes nothing keeps the fraction.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(f.model.writes.empty());

    // One step is a finished change, so it is stored at once, as exactly one write.
    field->stepBy(1);
    EXPECT_EQ(f.model.current.*c.field, c.stepped);
    ASSERT_EQ(f.model.writes.size(), 1u);

    field->selectAll();
    QTest::keyClicks(field, "48");
    // Two keystrokes later the count is still 1 and the stepped value is still stored; the typed
    // text exists in the field alone.
    EXPECT_EQ(f.model.writes.size(), 1u);
    EXPECT_EQ(f.model.current.*c.field, c.stepped);
    // Other changes of the style leave the typing alone.
    f.model.announce();
    QTest::keyClick(field, Qt::Key_Return);
    // Return ends the editing. The typed number replaces the old one entirely, so the result is 48
    // and not 48 with the former fraction, and the write count goes from 1 to 2.
    EXPECT_EQ(f.model.current.*c.field, 48);
    EXPECT_EQ(f.model.writes.size(), 2u);
    EXPECT_EQ(field->text(), c.typed);
  }
}

TEST(InspectorColumn, ArtworkCustomTileRestoresAStoredImageOrAsksForAFile) {
  ColumnFixture f;
  // A custom image is stored while the original is in use, as after switching back to the
  // original.
  f.model.current.customIcon = QByteArray("png");
  f.model.current.artworkSource = ArtworkSource::original;
  f.model.announce();
  auto* artwork = f.body<ArtworkSection>(InspectorSection::artwork);
  ASSERT_NE(artwork, nullptr);
  EXPECT_TRUE(artwork->originalTile()->isActive());
  // The stored image is brought back without asking for a file, as the empty list of open requests
  // confirms.
  artwork->customTile()->click();
  EXPECT_EQ(f.model.current.artworkSource, ArtworkSource::custom);
  EXPECT_TRUE(f.panels.openRequests.empty());
  EXPECT_TRUE(artwork->customTile()->isActive());
  // The answer is queued before the click, because the panel is asked during it. With the custom
  // image already in use, this second click means choosing another file.
  f.panels.answer({"/pictures/mark.png"});
  artwork->customTile()->click();
  EXPECT_EQ(f.panels.openRequests.size(), 1U);
  // The held import disables the tile until it ends.
  EXPECT_FALSE(artwork->customTile()->isEnabled());
}

TEST(InspectorColumn, OnlyTheUsersOwnCustomArtworkIsOfferedToTheLibrary) {
  FakeInspectorModel model;
  FakeUsagePreviews usage;
  LocalApp notes = appNamed("/Applications/Notes.app");
  notes.bundleID = "com.apple.Notes";
  model.app = notes;
  model.selected = notes.id;
  platform::ScriptedFilePanels panels;
  ArtworkImport import(model, panels);
  std::vector<ArtworkContribution> offers;
  InspectorPanes panes;
  // Plugging in this callback provides the offer button; the list records what would be handed
  // over.
  panes.contribute = [&offers](QWidget*, const ArtworkContribution& offer) { offers.push_back(offer); };
  InspectorColumn column(model, usage, import, panes);
  column.row(InspectorSection::artwork)->header()->click();
  auto* artwork = dynamic_cast<ArtworkSection*>(column.row(InspectorSection::artwork)->body());
  ASSERT_NE(artwork, nullptr);
  ASSERT_NE(artwork->contributeButton(), nullptr);
  // The cases below check isVisible(), which is false for a child as long as its window is not
  // shown.
  column.show();

  // A name is proposed by dropping the last extension alone: "Sunset.icon.png" gives
  // "Sunset.icon". Without a file name it is "Icon". A library id rules the offer out even for
  // custom artwork, and so does showing the original.
  const struct {
    const char* name;
    std::optional<ArtworkSource> source;
    std::optional<std::string> fileName;
    std::optional<std::string> libraryID;
    bool offered;
    std::string proposed;
  } cases[] = {
      {"an imported file", ArtworkSource::custom, "Sunset.icon.png", std::nullopt, true, "Sunset.icon"},
      {"no file name", ArtworkSource::custom, std::nullopt, std::nullopt, true, "Icon"},
      {"a library icon", ArtworkSource::custom, "Tide", "juice-tide", false, ""},
      {"the original shown", ArtworkSource::original, "Sunset.png", std::nullopt, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from an empty style, so that a file name or library id from the previous case cannot
    // leak into this one. The column and its open row are shared by the cases.
    model.current = {};
    model.current.customIcon = QByteArray("png");
    model.current.artworkSource = c.source;
    model.current.customIconName = c.fileName;
    model.current.libraryID = c.libraryID;
    model.announce();
    column.refresh();
    EXPECT_EQ(artwork->contributeButton()->isVisible(), c.offered);
    if (!c.offered) continue;
    artwork->contributeButton()->click();
    ASSERT_FALSE(offers.empty());
    EXPECT_EQ(offers.back().png, "png");
    EXPECT_EQ(offers.back().name, c.proposed);
    // The tags are the app's name without ".app", followed by its bundle id.
    EXPECT_EQ(offers.back().appTags, (std::vector<std::string>{"Notes", "com.apple.Notes"}));
  }
}

TEST(InspectorColumn, LightAndDarkBlock) {
  ColumnFixture f;
  EXPECT_FALSE(f.column.separateDark()->isChecked());
  EXPECT_EQ(f.column.appearanceCaption()->text(), "Same in Light & Dark");
  f.column.separateDark()->click();
  EXPECT_EQ(f.model.calls.back(), "separate dark on");
  f.model.setEditingAppearance(IconAppearance::dark);
  // The caption names two things that may differ: the appearance being edited, and the one the
  // Dock shows now, which follows the fake's light desktop.
  EXPECT_EQ(f.column.appearanceCaption()->text(), "Editing Dark · Dock follows the desktop (Light)");
  f.column.appearanceButton(IconAppearance::light)->click();
  EXPECT_EQ(f.model.appearance, IconAppearance::light);
  // A copy with the same id, so the selection stays the same while its icon goes back to the
  // original.
  LocalApp original = *f.model.app;
  original.showsOriginal = true;
  f.select(original);
  EXPECT_TRUE(f.column.showsOriginalIcon());
}

// The account block heads the column for a live profile, over its original icon too,
// with a divider under it; it is made once and refreshed with the store.
TEST(InspectorColumn, TheAccountPaneHeadsTheColumnOfALiveProfile) {
  FakeInspectorModel model;
  FakeUsagePreviews usage;
  platform::ScriptedFilePanels panels;
  ArtworkImport import(model, panels);
  int made = 0;
  int refreshed = 0;
  InspectorPanes panes;
  panes.account.make = [&made](QWidget* parent) {
    ++made;
    return new QLabel("account", parent);
  };
  panes.account.refresh = [&refreshed](QWidget*) { ++refreshed; };
  LiveProfile profile;
  profile.id = QUuid::createUuid();
  profile.product = Product::claude;
  profile.style = Style::initial(Product::claude);
  profile.showsOriginal = true;
  // The model is filled before the column is built, so the constructor has to show the profile
  // without an announcement.
  model.liveProfile = profile;
  model.selected = profile.id;
  model.selectedProduct = Product::claude;
  model.current = profile.style;
  InspectorColumn column(model, usage, import, panes);
  column.resize(420, 900);
  column.show();
  ASSERT_TRUE(column.showsOriginalIcon());
  // Gives the height at which a visible label with this text starts, or -1 when there is none, so
  // a result of 0 or more also proves that it is shown.
  const auto top = [&column](const QString& text) {
    for (const QLabel* label : column.findChildren<QLabel*>()) {
      if (label->text() == text && label->isVisible()) return label->mapTo(&column, QPoint()).y();
    }
    return -1;
  };
  // The pointer is kept past the change of selection, to check that the same line is then hidden.
  const QFrame* divider = nullptr;
  for (const QFrame* frame : column.findChildren<QFrame*>()) {
    if (frame->frameShape() == QFrame::HLine && frame->isVisible()) divider = frame;
  }
  ASSERT_NE(divider, nullptr);
  EXPECT_GE(top("account"), 0);
  // Checked as a chain from top to bottom: account, divider, original icon block.
  EXPECT_LT(top("account"), divider->mapTo(&column, QPoint()).y());
  EXPECT_LT(divider->mapTo(&column, QPoint()).y(), top("Original icon"));
  model.announce();
  EXPECT_EQ(made, 1);
  // Building the column made the pane without refreshing it, so the single announcement accounts
  // for the count of 1.
  EXPECT_EQ(refreshed, 1);

  model.liveProfile.reset();
  model.app = appNamed("/Applications/Notes.app");
  model.selected = model.app->id;
  model.announce();
  EXPECT_EQ(top("account"), -1);
  EXPECT_FALSE(divider->isVisible());
}

TEST(ActionBar, ActsOnTheSelection) {
  FakeInspectorModel model;
  FakeItemActions actions;
  LocalApp messages = appNamed("/System/Applications/Messages.app");
  // Messages is paused here, so the bar offers to turn it on.
  messages.pausedMessages = MessagesOptions{};
  model.app = messages;
  model.selected = messages.id;
  actions.messagesApplication = true;
  int restored = 0;
  ActionBar bar(model, actions, [&restored] { ++restored; });
  EXPECT_EQ(bar.titles(), (QStringList{"Restore Original Icon", "Turn on Live Messages", "Remove Icon", "Export PNG…",
                                       "Open Messages"}));
  bar.button("Turn on Live Messages")->click();
  bar.button("Remove Icon")->click();
  bar.button("Restore Original Icon")->click();
  // The log follows the order of the clicks. Restoring both starts the item afresh and runs the
  // callback given to the bar, once.
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"messages on", "remove local", "start fresh"}));
  EXPECT_EQ(restored, 1);

  LiveProfile profile;
  profile.id = QUuid::createUuid();
  profile.name = "Claude";
  model.app.reset();
  model.liveProfile = profile;
  model.announce();
  int asked = 0;
  // Removing a live icon is merely requested through this signal. The listener has to ask the user
  // first, so the bar itself must not call the action.
  QObject::connect(&bar, &ActionBar::removeLiveRequested, [&asked](const LiveProfile&) { ++asked; });
  bar.button("Remove Live Icon")->click();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(actions.calls.size(), 3U);  // nothing removed without the confirmation

  LocalApp safari = appNamed("/Applications/Safari.app");
  safari.safariCompass = SafariCompass{};
  model.liveProfile.reset();
  model.app = safari;
  model.announce();
  // The compass is on for this app, so the button offers the opposite of the one for the paused
  // Messages above.
  bar.button("Turn off Live Compass")->click();
  EXPECT_EQ(actions.calls.back(), "compass off");
}

// Tiles side by side line up whatever their titles need: the picture is 46 points high
// inside the 5-point margin, and a title keeps two lines, never more.
TEST(InspectorControls, SampleTilesInARowLineUp) {
  QWidget row;
  auto* layout = new QHBoxLayout(&row);
  std::vector<SampleTile*> tiles;
  // Titles that need one line, about two, and more than two, which would give uneven heights if
  // each tile followed its own text.
  for (const char* title : {"Water", "A title that wraps onto a second line",
                            "A title so long that it would need three lines or even more to show"}) {
    tiles.push_back(new SampleTile(title, false, {}, new QWidget, &row));
    layout->addWidget(tiles.back());
  }
  row.resize(330, 200);
  row.show();
  // Applies the layout at once, so that the sizes can be read without waiting for the event loop.
  layout->activate();
  // Measured from the font in use, so the expected heights hold for whichever font the system
  // provides.
  const int lineSpacing = QFontMetrics(tiles[0]->titleLabel()->font()).lineSpacing();
  for (const SampleTile* tile : tiles) {
    SCOPED_TRACE(tile->text().toStdString());
    EXPECT_EQ(tile->height(), tiles[0]->height());
    EXPECT_EQ(tile->sample()->geometry(), QRect(5, 5, tile->width() - 10, 46));
    EXPECT_EQ(tile->titleLabel()->height(), 2 * lineSpacing);
    // Margin, picture, gap, two title lines, margin. With a line spacing of 15 that is 5 + 46 + 3
    // + 30 + 5 = 89.
    EXPECT_EQ(tile->height(), 5 + 46 + 3 + 2 * lineSpacing + 5);
  }
}

TEST(InspectorControls, PositionPickerAndEmojiPicker) {
  // Stands in for the stored position: the picker reads it through the first function and writes
  // through the second.
  std::string chosen = "Top right";
  IconPositionPicker corners(
      "Emblem position", {[&chosen] { return chosen; }, [&chosen](const std::string& name) { chosen = name; }}, true);
  // This picker is built without a centre cell, so looking one up gives null and not an unchecked
  // cell.
  EXPECT_EQ(corners.cell("Center"), nullptr);
  ASSERT_NE(corners.cell("Bottom left"), nullptr);
  EXPECT_TRUE(corners.cell("Top right")->isChecked());
  corners.cell("Bottom left")->click();
  EXPECT_EQ(chosen, "Bottom left");
  bool custom = true;
  // The last function reports a free position. It takes precedence over the stored name: "Bottom
  // left" is still stored, yet the text reads "Custom" and that cell is not checked.
  IconPositionPicker free("Emblem position", {[&chosen] { return chosen; }, [](const std::string&) {}}, true,
                          [&custom] { return custom; });
  EXPECT_EQ(free.text(), "Custom");
  EXPECT_FALSE(free.cell("Bottom left")->isChecked());

  QByteArray picked;
  EmojiEmblemPicker emoji([&picked](const QByteArray& png) { picked = png; });
  EXPECT_FALSE(emoji.useButton()->isEnabled());
  // Ordinary letters are no emoji, so the button has to stay disabled and not just react to the
  // field having text.
  emoji.field()->setText("ab");
  EXPECT_FALSE(emoji.useButton()->isEnabled());
  // The spaces around the emoji must not get in the way, as they easily come along when pasting.
  emoji.field()->setText(QString::fromUtf8(" \U0001F525 "));
  EXPECT_TRUE(emoji.useButton()->isEnabled());
  emoji.useButton()->click();
  // Decoding the bytes shows that a readable image was handed over, drawn at 256 by 256 pixels.
  EXPECT_EQ(QImage::fromData(picked).size(), QSize(256, 256));
}

// The column of an AI profile with its usage, countdown and emblem rows open, and an
// app's artwork choice tiles, as an X display shows them.
TEST(InspectorColumnScreenshot, ProfileAndApp) {
  if (!testing::onXDisplay()) GTEST_SKIP() << "needs an X display";
  ColumnFixture f;
  f.selectProfile(Product::claude);
  f.model.current.hidesUsage = false;
  f.model.current.countdownMode = CountdownMode::combined;
  f.model.current.resetVisibility = UsageVisibility::always;
  f.model.current.emblem = QByteArray("png");
  // The fill tiles' samples: a plain icon shape.
  f.model.artwork = QImage(128, 128, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so it is cleared before the shape is drawn on it.
  f.model.artwork.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is copied below; an image should not be
    // copied while a painter is still active on it.
    QPainter painter(&f.model.artwork);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 140, 40));
    painter.drawRoundedRect(QRectF(10, 10, 108, 108), 26, 26);
  }
  f.usage.artwork = f.model.artwork;
  f.model.announce();
  for (InspectorSection section : {InspectorSection::artwork, InspectorSection::usage, InspectorSection::resetCountdown,
                                   InspectorSection::emblem}) {
    f.open(section);
  }
  f.column.resize(460, 1100);
  f.column.move(20, 20);
  f.column.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.column));
  // Extra time after the window is exposed, so that drawing which is still pending can reach the
  // screen.
  QTest::qWait(200);
  testing::keepScreenshot(f.column.frameGeometry().adjusted(-4, -4, 4, 4), "inspector-column");
}

// Controls that appear or wrap anew inside an open row are shown whole: the row grows with
// them, whether they were made before or after the row opened.
TEST(InspectorRowTest, AnOpenRowGrowsWithItsControls) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  QLabel* extra = nullptr;
  // The factory passes the second label out through the captured pointer. The label starts hidden,
  // so it takes no room when the row is first laid out.
  auto* row = new InspectorRow("Usage", [&extra](QWidget* parent) {
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->addWidget(new QLabel("Always there", body));
    extra = new QLabel("Shown for one choice only, a sentence long enough to wrap in a narrow column", body);
    extra->setWordWrap(true);
    extra->hide();
    column->addWidget(extra);
    return body;
  });
  layout->addWidget(row);
  layout->addStretch();
  window.resize(220, 600);
  window.show();
  row->setOpen(true);
  // Opening may take several layout passes, so the test waits for the full height. Measuring
  // earlier would make the later growth look like part of the opening.
  ASSERT_TRUE(QTest::qWaitFor([&] { return row->height() >= row->sizeHint().height(); }));
  const int before = row->height();

  extra->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return row->height() > before; }));
  // The label's bottom edge, converted to the row's coordinates by way of the screen. It has to
  // lie between 0 and the row's height; beyond that, the wrapped text would be cut off.
  EXPECT_GE(row->mapFromGlobal(extra->mapToGlobal(QPoint(0, extra->height()))).y(), 0);
  EXPECT_LE(row->mapFromGlobal(extra->mapToGlobal(QPoint(0, extra->height()))).y(), row->height());
}

}  // namespace
}  // namespace kd
