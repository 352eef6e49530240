#include "artwork/controls/TreatmentPanelState.h"

#include "artwork/compositor/StyleArtwork.h"
#include "artwork/compositor/TestPixels.h"
#include "artwork/compositor/TreatmentRenderer.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QSignalSpy>

#include <array>

namespace kd {
namespace {

using testing::argbAt;

constexpr InkColor kRed{230 / 255.0, 51 / 255.0, 26 / 255.0};
constexpr InkColor kBlack{0, 0, 0};
constexpr InkColor kWhite{1, 1, 1};
constexpr InkColor kWarm{1.0, 0.37, 0.28};
constexpr InkColor kCool{0.48, 0.31, 0.96};

// 160 × 160 pixels in quadrants: red top left, black top right, white bottom right, and a
// transparent bottom left whose last row starts with one pixel at alpha 32 and one at 33.
QImage quadrants() {
  QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  for (int y = 0; y < 160; ++y) {
    for (int x = 0; x < 160; ++x) {
      if (y < 80) image.setPixel(x, y, x < 80 ? qRgb(230, 51, 26) : qRgb(0, 0, 0));
      if (y >= 80 && x >= 80) image.setPixel(x, y, qRgb(255, 255, 255));
    }
  }
  image.setPixel(0, 159, qRgba(32, 0, 0, 32));
  image.setPixel(1, 159, qRgba(0, 33, 0, 33));
  return image;
}

// A panel over a treatment held here, counting writes and source reads.
struct PanelHarness {
  ArtworkTreatment treatment;
  int writes = 0;
  int reads = 0;
  QImage artwork = quadrants();
  TreatmentPanelState state{{[this] { return treatment; },
                             [this](const ArtworkTreatment& t) {
                               treatment = t;
                               ++writes;
                             }},
                            Style{},
                            std::nullopt,
                            [this] {
                              ++reads;
                              return artwork;
                            }};

  // Runs `turns` turns of the event loop for the panel's job.
  void run(int turns) {
    for (int i = 0; i < turns; ++i) QCoreApplication::sendPostedEvents(&state, QEvent::MetaCall);
  }
};

TEST(TreatmentPanelState, CandidatesSeedAReplacementOnlyOnTheFirstTurnToReplaceColors) {
  // A colour exactly as far from both stock targets (found by bisection, checked below).
  const InkColor tie{0.7068150076883153, 0.39511481721926134, 0.6438089204113874};
  ASSERT_EQ(TreatmentRenderer::distance(kWarm.rgb(), tie.rgb()), TreatmentRenderer::distance(kCool.rgb(), tie.rgb()));
  const InkColor grey{0.5, 0.5, 0.5};
  const InkColor dull{0.2, 0.3, 0.45};  // spread 0.25 exactly: not colourful
  const InkColor blue{0.1, 0.2, 0.9};
  const ColorReplacement kept{kBlack, kWhite, 0.2};
  const ArtworkTreatment inks{ArtworkColorMode::inks, {}, kWhite, kBlack};

  struct Case {
    const char* what;
    ArtworkTreatment bound;
    std::vector<InkColor> palette;
    std::vector<ColorReplacement> expected;
  };
  const Case cases[] = {
      {"empty palette", {}, {}, {}},
      {"no colourful colour: the first", {}, {grey, dull}, {{grey, kCool, 0.5}}},
      {"the first colourful colour, red: the cool target", {}, {grey, kRed, blue}, {{kRed, kCool, 0.5}}},
      {"blue: the warm target", {}, {dull, blue}, {{blue, kWarm, 0.5}}},
      {"a tie: the cool target", {}, {tie}, {{tie, kCool, 0.5}}},
      {"already Replace Colors", {ArtworkColorMode::replace, {}, kBlack, kWhite}, {kRed}, {}},
      {"replacements kept from before", {ArtworkColorMode::inks, {kept}, kBlack, kWhite}, {kRed}, {kept}},
      {"inks carried over", inks, {kRed}, {{kRed, kCool, 0.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ArtworkTreatment result = TreatmentPanelState::candidate(c.bound, ArtworkColorMode::replace, c.palette);
    EXPECT_EQ(result.mode, ArtworkColorMode::replace);
    EXPECT_EQ(result.replacements, c.expected);
    EXPECT_EQ(result.dark, c.bound.dark);
    EXPECT_EQ(result.light, c.bound.light);
  }
  // Other modes only change the mode.
  const ArtworkTreatment other = TreatmentPanelState::candidate(inks, ArtworkColorMode::tint, std::vector{kRed});
  EXPECT_EQ(other, (ArtworkTreatment{ArtworkColorMode::tint, {}, kWhite, kBlack}));
}

TEST(TreatmentPanelState, RendersTheFourPreviewsOnePerTurn) {
  PanelHarness panel;
  QSignalSpy completed(&panel.state, &TreatmentPanelState::previewsChanged);
  EXPECT_EQ(panel.reads, 0) << "nothing is read before the panel is shown";
  panel.state.start();
  // Reading the source, then one mode per turn; the set appears only when complete.
  for (int turn = 0; turn < 5; ++turn) {
    EXPECT_TRUE(panel.state.previews().empty()) << turn;
    QCoreApplication::sendPostedEvents(&panel.state, QEvent::MetaCall);
  }
  ASSERT_EQ(completed.count(), 1);
  panel.run(5);
  EXPECT_EQ(completed.count(), 1) << "the job ended";
  EXPECT_EQ(panel.reads, 1);
  // Equally frequent colours in the order of their bins; the means are sums of many pixels.
  const std::vector<InkColor>& palette = panel.state.palette();
  ASSERT_EQ(palette.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const InkColor expected = std::array{kBlack, kRed, kWhite}[i];
    EXPECT_NEAR(palette[i].red, expected.red, 1e-9);
    EXPECT_NEAR(palette[i].green, expected.green, 1e-9);
    EXPECT_NEAR(palette[i].blue, expected.blue, 1e-9);
  }

  const auto& previews = panel.state.previews();
  ASSERT_EQ(previews.size(), 4u);
  const QImage base = panel.state.pixels()->image(QSizeF(160, 160));
  const auto pixel = [](const QImage& image, int x, int y) {
    return argbAt(image.convertToFormat(QImage::Format_ARGB32_Premultiplied), x, y);
  };
  EXPECT_EQ(previews.at(ArtworkColorMode::original).size(), QSize(160, 160));
  EXPECT_EQ(pixel(previews.at(ArtworkColorMode::original), 10, 10), qRgb(230, 51, 26));
  // No tint chosen: the Tint tile shows the default artwork tint.
  const QImage tinted = tintedBase(Style{}, base, std::nullopt);
  EXPECT_EQ(pixel(previews.at(ArtworkColorMode::tint), 10, 10), pixel(tinted, 10, 10));
  EXPECT_NE(pixel(previews.at(ArtworkColorMode::tint), 10, 10), qRgb(230, 51, 26));
  // Two Inks with the default inks: black prints midnight, white prints cream.
  EXPECT_EQ(pixel(previews.at(ArtworkColorMode::inks), 120, 10), qRgb(19, 31, 56));
  EXPECT_EQ(pixel(previews.at(ArtworkColorMode::inks), 120, 120), qRgb(255, 236, 199));

  // The Replace Colors tile shows exactly what clicking it applies, seeded replacement included.
  panel.state.choose(ArtworkColorMode::replace);
  EXPECT_EQ(panel.treatment.replacements, (std::vector<ColorReplacement>{{palette[1], kCool, 0.5}}));
  const QImage applied = TreatmentRenderer::render(base, panel.treatment, 160);
  EXPECT_EQ(previews.at(ArtworkColorMode::replace).convertToFormat(QImage::Format_ARGB32_Premultiplied),
            applied.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  EXPECT_NE(pixel(applied, 10, 10), qRgb(230, 51, 26));
}

TEST(TreatmentPanelState, ANewerStyleDropsTheRunningJob) {
  PanelHarness panel;
  QSignalSpy completed(&panel.state, &TreatmentPanelState::previewsChanged);
  panel.state.start();
  QCoreApplication::sendPostedEvents(&panel.state, QEvent::MetaCall);
  QCoreApplication::sendPostedEvents(&panel.state, QEvent::MetaCall);

  // Three quick edits, each restarting the job: only the last one's set appears.
  for (const InkColor& dark : {kRed, kWhite, kCool}) {
    panel.treatment.dark = dark;
    Style style;
    style.setCurrentTreatment(panel.treatment);
    panel.state.setStyle(style);
    panel.run(1);
  }
  panel.run(20);
  ASSERT_EQ(completed.count(), 1);
  EXPECT_EQ(panel.reads, 1) << "the source is read once per panel";
  const QImage inks = panel.state.previews().at(ArtworkColorMode::inks).convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(argbAt(inks, 120, 10), qRgb(122, 79, 245));

  // The same style again starts nothing.
  panel.state.setStyle(panel.state.style());
  panel.run(20);
  EXPECT_EQ(completed.count(), 1);
}

TEST(TreatmentPanelState, WithoutSourceThereIsNothingUntilAReadSucceeds) {
  PanelHarness panel;
  panel.artwork = QImage();
  QSignalSpy completed(&panel.state, &TreatmentPanelState::previewsChanged);
  panel.state.start();
  panel.run(20);
  EXPECT_EQ(completed.count(), 0);
  EXPECT_TRUE(panel.state.previews().empty());
  EXPECT_TRUE(panel.state.palette().empty());
  EXPECT_TRUE(panel.state.sourcePreview().isNull());
  panel.state.choose(ArtworkColorMode::replace);
  EXPECT_TRUE(panel.treatment.replacements.empty());
  panel.state.sample({10, 10});
  EXPECT_EQ(panel.state.selected(), std::nullopt);

  // The next job asks again.
  panel.artwork = quadrants();
  Style style;
  style.hue = 40;
  panel.state.setStyle(style);
  panel.run(20);
  EXPECT_EQ(panel.reads, 2);
  EXPECT_EQ(completed.count(), 1);
  EXPECT_EQ(panel.state.palette().size(), 3u);
}

TEST(TreatmentPanelState, SamplingPicksThePixelUnderTheClick) {
  PanelHarness panel;
  panel.state.start();
  panel.run(5);
  const InkColor marker{0.125, 0.25, 0.75};
  struct Case {
    QPointF at;
    std::optional<InkColor> selected;
  };
  const Case cases[] = {
      {{10, 10}, kRed},
      {{79.9, 0}, kBlack},             // column 159
      {{80, 80}, kWhite},              // the right and bottom edges sample the last column and row
      {{-5, 200}, {}},                 // clamped to the bottom-left pixel, alpha 32: too faint
      {{0.5, 80}, InkColor{0, 1, 0}},  // column 1 of the last row, alpha 33
      {{20, 60}, {}},                  // transparent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.x());
    panel.state.adjust(marker);
    panel.state.sample(c.at);
    EXPECT_EQ(panel.state.selected(), c.selected.value_or(marker));
  }
}

TEST(TreatmentPanelState, SelectingAndRemovingSourceColours) {
  PanelHarness panel;
  QSignalSpy selections(&panel.state, &TreatmentPanelState::selectionChanged);
  panel.state.select(kRed);
  EXPECT_EQ(panel.treatment.replacements, (std::vector<ColorReplacement>{{kRed, kRed, 0.5}}));
  EXPECT_FALSE(panel.treatment.needsRendering()) << "a new replacement changes nothing yet";
  panel.state.select(kWhite);
  EXPECT_EQ(panel.writes, 2);

  // A colour that already has a replacement is only selected.
  panel.state.select(kRed);
  EXPECT_EQ(panel.writes, 2);
  EXPECT_EQ(panel.state.selected(), kRed);
  EXPECT_EQ(selections.count(), 3);

  panel.state.setTarget(0, kCool);
  panel.state.setRange(1, 0.9);
  panel.state.setTarget(2, kCool);  // past the list: nothing
  panel.state.setRange(7, 0.1);
  EXPECT_EQ(panel.writes, 4);
  EXPECT_EQ(panel.treatment.replacements, (std::vector<ColorReplacement>{{kRed, kCool, 0.5}, {kWhite, kWhite, 0.9}}));

  // Removing another colour keeps the selection; removing the selected one clears it.
  panel.treatment.replacements.push_back({kWhite, kBlack, 0.3});
  panel.treatment.replacements.push_back({kBlack, kRed, 0.5});
  panel.state.remove(kWhite);
  EXPECT_EQ(panel.treatment.replacements, (std::vector<ColorReplacement>{{kRed, kCool, 0.5}, {kBlack, kRed, 0.5}}));
  EXPECT_EQ(panel.state.selected(), kRed);
  panel.state.remove(kRed);
  EXPECT_EQ(panel.state.selected(), std::nullopt);
  EXPECT_EQ(panel.treatment.replacements, (std::vector<ColorReplacement>{{kBlack, kRed, 0.5}}));

  // Choosing a mode never clears the selection; a source swatch selects without writing.
  panel.state.adjust(kBlack);
  const int writes = panel.writes;
  panel.state.choose(ArtworkColorMode::inks);
  EXPECT_EQ(panel.state.selected(), kBlack);
  EXPECT_EQ(panel.writes, writes + 1);
}

TEST(TreatmentPanelState, SwappingInksWritesTwice) {
  ArtworkTreatment treatment;
  std::vector<ArtworkTreatment> written;
  TreatmentPanelState state({[&] { return treatment; },
                             [&](const ArtworkTreatment& t) {
                               treatment = t;
                               written.push_back(t);
                             }},
                            Style{}, std::nullopt, {});
  state.swapInks();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].dark, InkColor::cream);
  EXPECT_EQ(written[0].light, InkColor::cream);
  EXPECT_EQ(written[1].dark, InkColor::cream);
  EXPECT_EQ(written[1].light, InkColor::midnight);
}

}  // namespace
}  // namespace kd
