#include "live/messages/views/MessagesInspector.h"

#include "artwork/controls/ArtworkChoiceButton.h"
#include "artwork/controls/ColorWell.h"
#include "artwork/controls/ControlTesting.h"
#include "live/badges/views/EditorDockBadge.h"
#include "live/messages/render/MessagesArtwork.h"
#include "live/messages/views/FakeMessagesActivity.h"
#include "live/messages/views/MessagesPreview.h"
#include "platform/MediaTime.h"
#include "platform/StandInDesktop.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace kd {
namespace {

using BoundMessages = testing::BoundValue<MessagesOptions>;

TEST(MessagesInspector, TheBubbleTilesShowAndStoreTheBubbleCount) {
  testing::FakeMessagesActivity tiles;
  BoundMessages bound{.value = {.double_ = true}};
  MessagesInspector inspector(bound.binding(), tiles, false);
  EXPECT_EQ(inspector.oneBubble()->accessibleName(), "One bubble");
  EXPECT_EQ(inspector.twoBubbles()->accessibleName(), "Two bubbles");
  EXPECT_FALSE(inspector.oneBubble()->isActive());
  EXPECT_TRUE(inspector.twoBubbles()->isActive());
  EXPECT_EQ(inspector.typing(), nullptr) << "the activity has its own section";

  QTest::mouseClick(inspector.twoBubbles(), Qt::LeftButton);
  ASSERT_EQ(bound.writes.size(), 1u) << "the active tile writes the same value again";
  EXPECT_TRUE(bound.value.double_);
  QTest::mouseClick(inspector.oneBubble(), Qt::LeftButton);
  EXPECT_FALSE(bound.value.double_);
  EXPECT_TRUE(inspector.oneBubble()->isActive());
}

// Each interaction writes one whole value; the reset button follows the native look.
TEST(MessagesInspector, EachDesignControlWritesItsField) {
  const MessagesOptions native;
  const struct {
    const char* name;
    std::function<void(MessagesInspector&)> act;
    std::function<void(MessagesOptions&)> expected;
  } cases[] = {
      {"gloss", [](MessagesInspector& i) { i.gloss()->setValue(250); }, [](MessagesOptions& o) { o.gloss = 0.25; }},
      {"glow", [](MessagesInspector& i) { i.glow()->setValue(1000); }, [](MessagesOptions& o) { o.glow = 1; }},
      {"background colour", [](MessagesInspector& i) { testing::pick(*i.background(), QColor(51, 102, 153)); },
       [](MessagesOptions& o) {
         o.background = {0.2, 0.4, 0.6};
       }},
      {"bubble colour, its alpha dropped",
       [](MessagesInspector& i) { testing::pick(*i.bubble(), QColor(255, 0, 0, 40)); },
       [](MessagesOptions& o) {
         o.bubble = {1, 0, 0};
       }},
  };
  for (const auto& c : cases) {
    testing::FakeMessagesActivity tiles;
    BoundMessages bound{.value = native};
    MessagesInspector inspector(bound.binding(), tiles, false);
    inspector.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&inspector));
    EXPECT_FALSE(inspector.reset()->isEnabled()) << "the native look has nothing to reset";
    c.act(inspector);
    MessagesOptions expected = native;
    c.expected(expected);
    ASSERT_EQ(bound.writes.size(), 1u) << c.name;
    EXPECT_EQ(bound.value, expected) << c.name;
    EXPECT_TRUE(inspector.reset()->isEnabled()) << c.name;
  }
}

TEST(MessagesInspector, AColourWithoutAnSrgbFormWritesNothing) {
  testing::FakeMessagesActivity tiles;
  BoundMessages bound;
  MessagesInspector inspector(bound.binding(), tiles, false);
  inspector.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&inspector));
  QTest::mouseClick(inspector.bubble()->swatch(), Qt::LeftButton);
  ASSERT_NE(inspector.bubble()->panel(), nullptr);
  emit inspector.bubble()->panel()->currentColorChanged(QColor());
  EXPECT_TRUE(bound.writes.empty());
}

TEST(MessagesInspector, ResetKeepsTheTwoSwitches) {
  testing::FakeMessagesActivity tiles;
  BoundMessages bound{.value = {.double_ = true, .gloss = 0.4, .typing = false, .arrivals = true}};
  MessagesInspector inspector(bound.binding(), tiles, false);
  ASSERT_TRUE(inspector.reset()->isEnabled());
  EXPECT_EQ(inspector.reset()->text(), "Reset bubble design");
  QTest::mouseClick(inspector.reset(), Qt::LeftButton);
  EXPECT_EQ(bound.value, (MessagesOptions{.typing = false, .arrivals = true}));
  EXPECT_FALSE(inspector.reset()->isEnabled());
}

TEST(MessagesInspector, TheActivitySwitchesAndTheirPreviews) {
  testing::FakeMessagesActivity tiles;
  BoundMessages bound{.value = {.typing = false, .arrivals = false}};
  MessagesInspector inspector(bound.binding(), tiles, true);
  inspector.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&inspector));
  EXPECT_EQ(inspector.gloss(), nullptr) << "the design has its own section";
  EXPECT_EQ(inspector.typing()->text(), "Typing dots");
  EXPECT_EQ(inspector.arrivals()->text(), "Message arrival hop");
  EXPECT_EQ(inspector.previewTyping()->text(), "Preview typing");
  EXPECT_EQ(inspector.previewHop()->text(), "Preview hop");
  std::vector<QString> captions;
  for (const QLabel* label : inspector.findChildren<QLabel*>()) captions.push_back(label->text());
  EXPECT_EQ(captions, (std::vector<QString>{"Follows typing in the conversation selected in Messages.",
                                            "Plays when the unread Dock badge increases."}));

  // The previews run with both switches off.
  QTest::mouseClick(inspector.previewTyping(), Qt::LeftButton);
  QTest::mouseClick(inspector.previewHop(), Qt::LeftButton);
  EXPECT_EQ(tiles.typingPreviews, 1);
  EXPECT_EQ(tiles.arrivalPreviews, 1);
  EXPECT_TRUE(bound.writes.empty());

  QTest::mouseClick(inspector.typing(), Qt::LeftButton);
  EXPECT_EQ(bound.value, (MessagesOptions{.typing = true, .arrivals = false}));
  QTest::mouseClick(inspector.arrivals(), Qt::LeftButton);
  EXPECT_EQ(bound.value, (MessagesOptions{.typing = true, .arrivals = true}));
}

// The installed icon the screenshot recolours: a green plate with a white bubble.
QImage installedMessagesIcon() {
  QImage icon(256, 256, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(52, 199, 89));
  p.drawRoundedRect(QRectF(24, 24, 208, 208), 46, 46);
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(64, 72, 128, 104));
  return icon;
}

TEST(MessagesPanes, Screenshot) {
  if (!testing::onXDisplay()) GTEST_SKIP() << "needs an X display";
  MessagesArtwork artwork(installedMessagesIcon());
  setMessagesPalette(artwork.palette());
  Renderers renderers;
  renderers.live.messagesBubbles = [&artwork](const BubbleStyle& style, double lift, double stretch) {
    return artwork.render(style, lift, stretch);
  };
  platform::ManualClock clock;
  platform::StandInDesktop desktop(clock);
  testing::FakeMessagesActivity tiles;
  BoundMessages bound{.value = {.double_ = true, .background = {0.25, 0.35, 0.9}, .gloss = 0.5, .glow = 0.3}};
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  auto* column = new QVBoxLayout;
  column->addWidget(new MessagesInspector(bound.binding(), tiles, false));
  column->addWidget(new MessagesInspector(bound.binding(), tiles, true));
  row->addLayout(column);
  auto* preview = new MessagesPreview(tiles, clock, desktop.motion(), renderers);
  preview->setFixedSize(180, 180);
  preview->setSide(128);
  preview->setOptions(bound.value);
  preview->badge()->setState({.count = 5, .effect = BadgeEffect::pulse, .heat = 1});
  row->addWidget(preview, 0, Qt::AlignTop);
  window.resize(520, 420);
  window.move(40, 40);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  preview->tick();
  QTest::qWait(150);
  testing::keepScreenshot(window.frameGeometry().adjusted(-5, -5, 5, 5), "messages-panes");
  setMessagesPalette(MessagesPalette{});
}

}  // namespace
}  // namespace kd
