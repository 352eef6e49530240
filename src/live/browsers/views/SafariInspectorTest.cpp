/*
 * Drives the inspector as a user would, through its buttons and combo boxes, and checks both the
 * compass it writes and the controls it then shows. Pane holds the compass and the two sample
 * switches and binds the inspector to them, so a test reads results from plain fields. Controls
 * are looked up by accessible name or text, and only visible ones count. That matters because a
 * change can replace the whole section, while the old controls stay alive but hidden until the
 * event loop deletes them.
 */
#include "live/browsers/views/SafariInspector.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace kd {
namespace {

using Preset = SafariCompass::Preset;

// The pane over a compass and two sample switches it owns, as the editor binds them.
struct Pane {
  // There is no activity object, so the status line reads "waiting" throughout. The sample load is
  // cut to 60 ms to keep the tests quick.
  explicit Pane(const QString& section, SafariCompass start = SafariCompass::preset(Preset::juice))
      : face(start),
        inspector({[this] { return face; }, [this](const SafariCompass& next) { face = next; }}, nullptr,
                  {[this] { return sampleDownload; }, [this](bool on) { sampleDownload = on; }},
                  {[this] { return sampleLoading; }, [this](bool on) { sampleLoading = on; }}, section, nullptr,
                  std::chrono::milliseconds(60)) {}

  // Uses isVisibleTo() because the pane is never shown on screen, so isVisible() would be false
  // for every control. The test also passes over replaced controls that await deletion, which
  // carry the same names.
  template <class W>
  W* named(const QString& name) const {
    for (W* each : inspector.findChildren<W*>()) {
      if (each->accessibleName() == name && each->isVisibleTo(&inspector)) return each;
    }
    return nullptr;
  }
  QStringList rows(const QString& picker) const {
    QStringList list;
    const QComboBox* combo = named<QComboBox>(picker);
    // A missing picker gives an empty list, which the tests use to state that no such picker is
    // offered.
    for (int i = 0; combo && i < combo->count(); ++i) list << combo->itemText(i);
    return list;
  }
  void choose(const QString& picker, const QString& row) {
    QComboBox* combo = named<QComboBox>(picker);
    ASSERT_TRUE(combo) << picker.toStdString();
    const int index = combo->findText(row);
    ASSERT_GE(index, 0) << row.toStdString();
    combo->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated, the signal the inspector listens to, so it is
    // emitted by hand as a user's choice would do.
    emit combo->activated(index);
  }
  // Every visible text, sorted.
  QStringList texts() const {
    QStringList list;
    for (const QLabel* label : inspector.findChildren<QLabel*>())
      if (label->isVisibleTo(&inspector) && !label->text().isEmpty()) list << label->text();
    for (const QAbstractButton* button : inspector.findChildren<QAbstractButton*>())
      if (button->isVisibleTo(&inspector) && !button->text().isEmpty()) list << button->text();
    // Sorting makes the comparison independent of layout order and of labels being gathered before
    // buttons.
    list.sort();
    return list;
  }

  SafariCompass face;
  bool sampleDownload = false;
  bool sampleLoading = false;
  // Declared last so that it is built after the fields its bindings read, and destroyed before
  // them, as its destructor may still write sampleLoading.
  SafariInspector inspector;
};

TEST(SafariInspector, PresetsInTwoGroupsKeepSpinAndADownloadThatIsOff) {
  SafariCompass start = SafariCompass::preset(Preset::army);
  start.spin = false;
  start.download = SafariCompass::Download::off;
  Pane pane("Presets", start);
  const QStringList texts = pane.texts();
  EXPECT_EQ(texts, (QStringList{"Army", "Classic", "Compasses", "Earth", "Flight", "GPS", "Juice", "Original", "Scout",
                                "Special instruments", "Water"}));
  const auto cells = pane.inspector.findChildren<QToolButton*>();
  QStringList order;
  for (const QToolButton* cell : cells) order << cell->text();
  // Children come in the order they were created: first the compasses, then the special
  // instruments GPS, Water and Flight.
  EXPECT_EQ(order, (QStringList{"Original", "Juice", "Classic", "Army", "Earth", "Scout", "GPS", "Water", "Flight"}));
  EXPECT_TRUE(pane.named<QToolButton>("Army")->isChecked());
  EXPECT_FALSE(pane.named<QToolButton>("Juice")->isChecked());

  // Spin and downloads were both off at the start, and must stay so although the rest of the
  // compass is replaced.
  pane.named<QToolButton>("GPS")->click();
  EXPECT_EQ(pane.face.archive, SafariArchive::gps);
  EXPECT_FALSE(pane.face.spin);
  EXPECT_EQ(pane.face.download, SafariCompass::Download::off);
  EXPECT_TRUE(pane.named<QToolButton>("GPS")->isChecked());

  // Changed behind the inspector's back and without refresh(). The next click still sees it,
  // because each write reads the binding afresh.
  pane.face.download = SafariCompass::Download::rim;
  pane.named<QToolButton>("Earth")->click();
  // A gauge that is on is not carried over, so Earth brings its own setting.
  EXPECT_EQ(pane.face.download, SafariCompass::preset(Preset::earth).download);
}

TEST(SafariInspector, PartPickersListTheOwnSetOnceAndOnlyWhereSetsAcceptParts) {
  struct Case {
    Preset preset;
    QString section;
    QString picker;
    QStringList rows;
  };
  const std::vector<Case> cases = {
      {Preset::classic, "Case & dial", "Dial", {"Original (Classic)", "Army", "Earth", "Scout"}},
      {Preset::army, "Needle", "Needle", {"Original (Army)", "Classic", "Earth", "Scout"}},
      {Preset::gps, "Case & dial", "Dial", {}},
      {Preset::water, "Needle", "Needle", {}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.section.toStdString() + " " + std::string(rawValue(each.preset)));
    Pane pane(each.section, SafariCompass::preset(each.preset));
    EXPECT_EQ(pane.rows(each.picker), each.rows);
  }
  Pane gps("Case & dial", SafariCompass::preset(Preset::gps));
  EXPECT_TRUE(gps.texts().contains("Original GPS artwork"));

  Pane classic("Case & dial", SafariCompass::preset(Preset::classic));
  classic.choose("Dial", "Earth");
  EXPECT_EQ(classic.face.archiveDial, SafariArchive::earth);
  classic.choose("Dial", "Original (Classic)");
  // Choosing the first row clears the field and does not store Classic as its own donor.
  EXPECT_EQ(classic.face.archiveDial, std::nullopt);
}

TEST(SafariInspector, CaseDialAndNeedleWriteTheirFields) {
  SafariCompass start = SafariCompass::preset(Preset::juice);
  // Set beforehand so that choosing a palette below has a tint to clear.
  start.dialTint = GradientStop{1, 0, 0};
  start.hub = SafariCompass::Hub::onyx;
  Pane dial("Case & dial", start);
  EXPECT_EQ(dial.rows("Dial marks"), (QStringList{"8", "16", "32", "48"}));
  dial.choose("Dial marks", "32");
  // "32" is the third row, index 2, which maps back to a count of 32.
  EXPECT_EQ(dial.face.pips, 32);
  dial.choose("Dial palette", "Midnight");
  EXPECT_EQ(dial.face.dial, SafariCompass::Dial::midnight);
  EXPECT_EQ(dial.face.dialTint, std::nullopt) << "a palette shows its own colours";
  dial.choose("Frame", "Brass");
  EXPECT_EQ(dial.face.frame, SafariCompass::Frame::brass);

  Pane needle("Needle", start);
  EXPECT_EQ(needle.rows("Center pin"), (QStringList{"Original", "Brass", "Onyx"}));
  EXPECT_EQ(needle.named<QComboBox>("Center pin")->currentText(), "Onyx");
  needle.choose("Center pin", "Original");
  // Original is stored as an unset hub and not as an enum value.
  EXPECT_EQ(needle.face.hub, std::nullopt);
  needle.choose("Shape", "Compass Rose");
  EXPECT_EQ(needle.face.needle, SafariCompass::Needle::rose);
}

TEST(SafariInspector, ResetShowsOnlyForASetTint) {
  SafariCompass start = SafariCompass::preset(Preset::juice);
  start.frameTint = GradientStop{0, 0, 1};
  Pane pane("Case & dial", start);
  QToolButton* reset = pane.named<QToolButton>("Reset Frame tint");
  ASSERT_TRUE(reset);
  EXPECT_EQ(reset->toolTip(), "Reset Frame tint");
  // The button exists for an unset tint too but is hidden, and named() skips hidden controls.
  EXPECT_EQ(pane.named<QToolButton>("Reset Dial tint"), nullptr);
  EXPECT_EQ(pane.named<QToolButton>("Reset Mark tint"), nullptr);
  reset->click();
  EXPECT_EQ(pane.face.frameTint, std::nullopt);
  // Clearing the tint rebuilt the section, so reset now points to a discarded button and the
  // lookup has to be made anew.
  EXPECT_EQ(pane.named<QToolButton>("Reset Frame tint"), nullptr);
}

TEST(SafariInspector, ActivityTextsFollowSpinAndDownloads) {
  Pane pane("Activity");
  EXPECT_EQ(pane.texts(), (QStringList{"Downloads", "Live progress follows transfers in your Downloads folder.",
                                       "Preview a 55% download", "Preview a page load", "Progress tint",
                                       "Spin while a page loads", "Waiting for a Safari window."}));
  pane.choose("Downloads", "Off");
  EXPECT_EQ(pane.face.download, SafariCompass::Download::off);
  // The progress tint, the sample switch and the transfer caption all go once downloads are off,
  // while the page-load controls remain.
  EXPECT_EQ(pane.texts(), (QStringList{"Downloads", "Preview a page load", "Spin while a page loads",
                                       "Waiting for a Safari window."}));

  const struct {
    SafariPageState page;
    const char* text;
  } statuses[] = {
      {SafariPageState::loading, "Safari is loading a page."},
      {SafariPageState::unavailable, "Safari’s loading status is unavailable."},
      {SafariPageState::idle, "Page loaded."},
      {SafariPageState::waiting, "Waiting for a Safari window."},
  };
  for (const auto& each : statuses) EXPECT_EQ(SafariInspector::statusText(each.page), QString::fromUtf8(each.text));
}

TEST(SafariInspector, ASamplePageLoadRunsRestartsAndStopsWithTheButton) {
  Pane pane("Activity");
  QPushButton* play = nullptr;
  for (QPushButton* each : pane.inspector.findChildren<QPushButton*>())
    if (each->text() == "Preview a page load") play = each;
  ASSERT_TRUE(play);
  play->click();
  EXPECT_TRUE(pane.sampleLoading);
  // The wait runs the event loop, which the timer needs to fire. The load lasts 60 ms, and the 5 s
  // are only an upper limit for slow machines.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !pane.sampleLoading; }, 5000)) << "it ends by itself";

  play->click();
  // 30 ms is half the sample load's length, so the second press is meant to come while the first
  // load still runs.
  QTest::qWait(30);
  play->click();
  EXPECT_TRUE(pane.inspector.auditioning()) << "a second press starts it over";

  // Spin off takes the button away, and the sample load with it.
  for (QCheckBox* each : pane.inspector.findChildren<QCheckBox*>())
    if (each->text() == "Spin while a page loads") each->click();
  EXPECT_FALSE(pane.face.spin);
  // Ended at once by the rebuild, without waiting for the timer: no events are processed between
  // the click and this check.
  EXPECT_FALSE(pane.sampleLoading);
  EXPECT_FALSE(pane.inspector.auditioning());
}

}  // namespace
}  // namespace kd
