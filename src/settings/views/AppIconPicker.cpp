/*
 * Builds a scrolling page of icon tiles in up to three sections and writes the chosen style to the
 * user defaults. rebuild() makes the whole page anew from the defaults and the rewards; it runs
 * from the constructor and again through the change callback registered there. A click leads
 * through a queued call to pick(), whose write to the defaults brings on the next rebuild.
 * appIconTileTexts() works out a tile's wording apart from the widgets. Scrolling to the spotlit
 * tile is queued as well, so that it follows the building of the page.
 */
#include "settings/views/AppIconPicker.h"

#include "platform/UserDefaults.h"
#include "settings/AppIconDefaults.h"
#include "settings/AppIconRewards.h"
#include "settings/VelmoraIcon.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kd {
namespace {

constexpr int kColumns = 3;
const QString kNotInThisBuild = QStringLiteral("Not in this build");

// Passes the length along, since a string_view need not end in a zero byte.
QString qtext(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The progress label is joined on without a separator, so any space or punctuation between the two
// has to come from the texts themselves.
QString detail(AppIconStyle style, const AppIconRewards& rewards) {
  return qtext(requirement(style).value_or("")) + QString::fromStdString(rewards.progressLabel(style));
}

// A pointSize of 0 keeps the default size of the font.
QLabel* pickerLabel(const QString& words, QWidget* parent, bool secondary = false, bool bold = false,
                    int pointSize = 0) {
  auto* result = new QLabel(words, parent);
  result->setWordWrap(true);
  QFont font = result->font();
  font.setBold(bold);
  if (pointSize > 0) font.setPointSize(pointSize);
  result->setFont(font);
  if (secondary) result->setForegroundRole(QPalette::PlaceholderText);
  return result;
}

// The status capsule under a tile's title: a symbol and a word on a faint fill, ringed.
class StatusBadge : public QWidget {
 public:
  StatusBadge(const AppIconTileTexts& texts, bool chosen, bool unlocked, QWidget* parent)
      : QWidget(parent),
        text_(texts.badge),
        symbol_(texts.badgeSymbol),
        ink_(unlocked ? 0.9 : 0.55),
        fill_(chosen ? 0.16 : 0.06),
        ring_(chosen ? 0.24 : 0.1) {
    QFont small = font();
    small.setPointSize(10);
    small.setWeight(QFont::DemiBold);
    setFont(small);
    const QFontMetrics metrics(small);
    // The symbol is a square as high as the font, with 9 pixels at either end and 4 between symbol
    // and text. With a font height of 16 and a text 40 wide, that gives 9 + 16 + 4 + 40 + 9 = 78
    // by 24. paintEvent repeats the same offsets, so the two must change together.
    setFixedSize(9 + metrics.height() + 4 + metrics.horizontalAdvance(text_) + 9, metrics.height() + 8);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::WindowText);
    // The inset of half a pixel keeps the ring, one pixel wide, wholly inside the widget, where it
    // would otherwise be cut at the edges.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(withAlpha(primary, ring_), 1));
    painter.setBrush(withAlpha(primary, fill_));
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    const int glyph = fontMetrics().height();
    painter.drawPixmap(9, 4, symbolPixmap(symbol_, withAlpha(primary, ink_), glyph, devicePixelRatioF()));
    painter.setPen(withAlpha(primary, ink_));
    painter.drawText(QRect(9 + glyph + 4, 4, width(), glyph), Qt::AlignLeft | Qt::AlignVCenter, text_);
  }

 private:
  static QColor withAlpha(QColor color, double opacity) {
    color.setAlphaF(float(opacity));
    return color;
  }

  QString text_;
  ControlSymbol symbol_;
  double ink_;
  double fill_;
  double ring_;
};

// The padlock over a locked tile's picture: a round plate of the window's colour, ringed.
class LockBadge : public QWidget {
 public:
  explicit LockBadge(QWidget* parent) : QWidget(parent) {
    // A symbol of 13 with a margin of 8 around it makes 29 by 29; the 8, 8 and 13 in paintEvent
    // belong to the same sum.
    setFixedSize(13 + 2 * 8, 13 + 2 * 8);
    // The pointer acts on what lies beneath, as if the padlock were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor plate = palette().color(QPalette::Window);
    plate.setAlphaF(0.85F);
    QColor ring = palette().color(QPalette::WindowText);
    ring.setAlphaF(0.15F);
    painter.setPen(QPen(ring, 1));
    painter.setBrush(plate);
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.drawPixmap(
        8, 8, symbolPixmap(ControlSymbol::lockFill, palette().color(QPalette::WindowText), 13, devicePixelRatioF()));
  }
};

// One style's button: its picture, animating and in full colour while the pointer is over
// it or it has focus; a locked style's picture is faded otherwise.
class AppIconTile : public QPushButton {
 public:
  AppIconTile(AppIconStyle style, const AppIconTileTexts& texts, bool chosen, bool unlocked, bool spotlit,
              const AppIconPreviewServices& previews, QWidget* parent)
      : QPushButton(parent), preview_(new VelmoraIconPreview(previews, style, 104, false, this)), unlocked_(unlocked) {
    setObjectName(qtext(rawValue(style)));
    setFlat(true);
    setToolTip(texts.tooltip);
    setAccessibleName(qtext(title(style)));
    setAccessibleDescription(texts.accessibleValue);
    setCheckable(true);
    setChecked(chosen);
    // Alpha runs from 0 to 255 here, so 166 is about 65 percent and 18 about 7. A spotlit tile
    // shares the strong border colour of the chosen one but keeps the thin line and the fainter
    // fill. The colours are fixed at construction; a new choice shows because the page is rebuilt.
    setStyleSheet(QString("QPushButton { border-radius: 16px; border: %1px solid rgba(128,128,128,%2); "
                          "background: rgba(128,128,128,%3); }")
                      .arg(chosen ? 2 : 1)
                      .arg(chosen || spotlit ? 166 : 18)
                      .arg(chosen ? 23 : 10));
    if (!unlocked) {
      auto* lock = new LockBadge(preview_);
      // Puts the padlock in the bottom right corner. It is in no layout, so this position is final
      // and the preview must have its size by now: at 104 wide, the padlock starts at 104 - 29 =
      // 75.
      lock->move(preview_->width() - lock->width(), preview_->height() - lock->height());
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(preview_, 0, Qt::AlignHCenter);
    layout->addWidget(pickerLabel(qtext(title(style)), this, false, true), 0, Qt::AlignHCenter);
    layout->addWidget(new StatusBadge(texts, chosen, unlocked, this), 0, Qt::AlignHCenter);
    auto* caption = pickerLabel(texts.caption, this, true);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption->setMinimumHeight(34);
    layout->addWidget(caption);
    // A push button sizes itself by its label, not by the layout it holds.
    setMinimumHeight(layout->sizeHint().height());
    // Sets the resting state; after this the four handlers below keep it up to date.
    setHot(false);
  }

 protected:
  void enterEvent(QEnterEvent* event) override {
    setHot(true);
    QPushButton::enterEvent(event);
  }
  // Pointer and focus can each keep a tile hot. When one goes, the other is asked, so a focused
  // tile goes on animating after the pointer has left, and focusOutEvent does the same the other
  // way round.
  void leaveEvent(QEvent* event) override {
    setHot(hasFocus());
    QPushButton::leaveEvent(event);
  }
  void focusInEvent(QFocusEvent* event) override {
    setHot(true);
    QPushButton::focusInEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    setHot(underMouse());
    QPushButton::focusOutEvent(event);
  }

 private:
  // Hot brings animation and full colour to locked tiles too. At rest an unlocked tile keeps its
  // colour, and a locked one drops to 0.35.
  void setHot(bool hot) {
    preview_->setAnimates(hot);
    preview_->setSaturation(hot || unlocked_ ? 1 : 0.35);
  }

  VelmoraIconPreview* preview_;
  bool unlocked_;
};

}  // namespace

// The first matching case gives the badge, so the style in use says so even if it is also an
// included or earned one. The caption is chosen separately and does not depend on the selection: a
// selected reward that is unlocked has the badge "In use" above "Achievement complete".
AppIconTileTexts appIconTileTexts(AppIconStyle style, AppIconStyle selected, const AppIconRewards& rewards) {
  const bool unlocked = rewards.isUnlocked(style);
  const QString name = qtext(title(style));
  AppIconTileTexts texts;
  if (style == selected) {
    texts.badge = "In use";
    texts.badgeSymbol = ControlSymbol::checkmarkCircleFill;
  } else if (!isReward(style)) {
    texts.badge = "Included";
    texts.badgeSymbol = ControlSymbol::squareGridFill;
  } else if (unlocked) {
    texts.badge = "Earned";
    texts.badgeSymbol = ControlSymbol::checkmark;
  } else if (!rewards.inThisBuild(style)) {
    texts.badge = kNotInThisBuild;
    texts.badgeSymbol = ControlSymbol::lockFill;
  } else {
    texts.badge = "Locked";
    texts.badgeSymbol = ControlSymbol::lockFill;
  }
  if (!isReward(style)) {
    texts.caption = "Ready to wear";
  } else if (unlocked) {
    texts.caption = "Achievement complete";
  } else {
    // A goal this build cannot reach shows no progress towards it.
    texts.caption = rewards.inThisBuild(style) ? detail(style, rewards) : qtext(*requirement(style));
  }
  // A locked tile repeats its caption as the tooltip, after "Not in this build: " where that
  // applies. An unlocked reward names its requirement here, as its caption no longer does.
  if (!unlocked) {
    texts.tooltip = rewards.inThisBuild(style) ? texts.caption : kNotInThisBuild + ": " + texts.caption;
  } else {
    texts.tooltip = isReward(style) ? name + " · Earned: " + qtext(*requirement(style)) : name;
  }
  if (style == selected) {
    texts.accessibleValue = "In use";
  } else {
    // A locked style is read out as its badge and caption, in the form "Locked. " followed by the
    // requirement and the progress.
    texts.accessibleValue = unlocked ? "Unlocked" : texts.badge + ". " + texts.caption;
  }
  return texts;
}

AppIconPicker::AppIconPicker(AppIconPickerServices services, QWidget* parent)
    : QScrollArea(parent), services_(services) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  onAppIconChoiceChange(services_.defaults, services_.rewards, this, [this] { rebuild(); });
  // Taken before the first rebuild so that the comparison at its end finds no change; the first
  // scroll to the spotlight is left to showEvent.
  navigationID_ = services_.rewards.navigationID();
  rebuild();
}

void AppIconPicker::pick(AppIconStyle style) {
  // Locked tiles remain clickable, so the check has to be made here, before the defaults are
  // touched.
  if (!services_.rewards.isUnlocked(style)) return;
  // No tile is updated directly: the callback registered in the constructor rebuilds the page when
  // the choice changes.
  services_.defaults.set(kAppIconStyleKey, std::string(rawValue(style)));
  services_.ownIcon.refreshDockAnimation();
}

QStringList AppIconPicker::sections() const { return sections_; }

// Null for a style that is not on the current page. The pointer is good until the next rebuild,
// which deletes the tile.
QWidget* AppIconPicker::tile(AppIconStyle style) const {
  const auto found = tiles_.find(style);
  return found == tiles_.end() ? nullptr : found->second;
}

QString AppIconPicker::countText() const { return countText_; }

void AppIconPicker::rebuild() {
  const AppIconRewards& rewards = services_.rewards;
  const AppIconStyle selected = selectedAppIconStyle(services_.defaults, rewards);
  std::vector<AppIconStyle> earned;
  std::vector<AppIconStyle> locked;
  // Both lists keep the order of rewardStyles().
  for (const AppIconStyle style : rewardStyles()) (rewards.isUnlocked(style) ? earned : locked).push_back(style);
  // Read before the page is replaced, so that a rebuild leaves the user where they were.
  const int vertical = verticalScrollBar()->value();

  // Has no parent until setWidget takes ownership of it at the end.
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(22, 10, 22, 24);
  column->setSpacing(24);

  auto* card = new QWidget(content);
  card->setObjectName("header");
  card->setStyleSheet("#header { border-radius: 18px; background: rgba(128,128,128,14); }");
  auto* cardRow = new QHBoxLayout(card);
  cardRow->setContentsMargins(12, 12, 12, 12);
  cardRow->setSpacing(16);
  header_ = new VelmoraIconPreview(services_.previews, selected, 112, true, card);
  header_->setAccessibleName({});
  cardRow->addWidget(header_);
  auto* words = new QVBoxLayout;
  words->setSpacing(4);
  words->addWidget(pickerLabel("Your icon collection", card, false, true, 17));
  words->addWidget(pickerLabel("A little reward for making things your own.", card, true));
  // The total is a constant and not the length of the two lists, so it has to match the number of
  // reward styles for the bar to fill completely.
  countText_ = QString("%1 of %2 rewards earned").arg(earned.size()).arg(kAppIconRewardCount);
  words->addWidget(pickerLabel("✓ " + countText_, card, false, true));
  auto* bar = new QProgressBar(card);
  bar->setRange(0, kAppIconRewardCount);
  bar->setValue(int(earned.size()));
  bar->setTextVisible(false);
  bar->setFixedHeight(5);
  bar->setAccessibleName("App icon rewards earned");
  bar->setAccessibleDescription(QString("%1 of %2").arg(earned.size()).arg(kAppIconRewardCount));
  words->addWidget(bar);
  words->addWidget(pickerLabel("Currently wearing " + qtext(title(selected)), card, true, false, 8));
  cardRow->addLayout(words, 1);
  column->addWidget(card);

  if (rewards.latestUnlock()) {
    column->addWidget(pickerLabel("✓ New in your collection: " + QString::fromStdString(*rewards.latestUnlock()),
                                  content, false, true));
  }
  // The old tiles are deleted in setWidget below; emptying the map here leaves no pointer to a
  // tile that the new page lacks.
  tiles_.clear();
  sections_.clear();
  // Adds a heading, a subtitle and a grid to the column, and records the heading for sections()
  // and the tiles for tile(). It captures the locals by reference, so it is good only within this
  // call.
  const auto section = [&](const QString& heading, const QString& subtitle, const std::vector<AppIconStyle>& styles) {
    sections_ << heading;
    auto* head = new QVBoxLayout;
    head->setSpacing(4);
    head->addWidget(pickerLabel(heading, content, false, true));
    head->addWidget(pickerLabel(subtitle, content, true));
    column->addLayout(head);
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    for (std::size_t i = 0; i < styles.size(); ++i) {
      const AppIconStyle style = styles[i];
      auto* tile =
          new AppIconTile(style, appIconTileTexts(style, selected, rewards), style == selected,
                          rewards.isUnlocked(style), rewards.spotlightTarget() == style, services_.previews, content);
      // A click on a locked tile changes nothing; the caption says how it unlocks.
      connect(tile, &QPushButton::clicked, this, [this, style] {
        // Later: choosing rebuilds the page, this tile with it.
        QTimer::singleShot(0, this, [this, style] { pick(style); });
      });
      // Fills row by row: with three columns, index 4 lands in row 1, column 1, counted from zero.
      grid->addWidget(tile, int(i) / kColumns, int(i) % kColumns);
      tiles_[style] = tile;
    }
    column->addLayout(grid);
  };
  // An empty group gets no heading, so sections() holds one to three entries, with the originals
  // last.
  if (!earned.empty()) {
    section("Earned by you", "Little milestones, made into something you can wear. Hover to bring them to life.",
            earned);
  }
  if (!locked.empty()) {
    section("Still to discover", "Every icon has a story. Here’s how to unlock the next one.", locked);
  }
  const std::span<const AppIconStyle> basics = basicStyles();
  section("The originals", "Six icons to start your collection. Always yours.", {basics.begin(), basics.end()});
  column->addWidget(pickerLabel(
      "Your choice appears while Kaleidrop is running. Custom artwork applied in the editor takes priority.", content,
      true));
  column->addStretch();
  setWidget(content);  // deletes the page it replaces
  // The scroll bar limits the value to its range, so a shorter page ends up at its bottom.
  verticalScrollBar()->setValue(vertical);

  // Scrolls when the rewards report a new navigation, not on every rebuild, which would pull the
  // page away from the position just restored. The call is queued so that it runs after this
  // function has returned.
  if (rewards.navigationID() != navigationID_) {
    navigationID_ = rewards.navigationID();
    QTimer::singleShot(0, this, &AppIconPicker::scrollToSpotlight);
  }
}

void AppIconPicker::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  // Applies at each showing, whether or not the navigation ID has changed.
  QTimer::singleShot(0, this, &AppIconPicker::scrollToSpotlight);
}

void AppIconPicker::scrollToSpotlight() {
  const std::optional<AppIconStyle> target = services_.rewards.spotlightTarget();
  // Without a target, or with one that has no tile on the page, the position stays as it is.
  if (!target || !tile(*target)) return;
  const QWidget* spotlit = tile(*target);
  // Measured within the page and not the viewport, so the result does not depend on the current
  // scroll position. A centre at 900 in a viewport 600 high gives 900 - 300 = 600; near the ends
  // the scroll bar limits the value, and the tile then sits off centre.
  const QPoint centre = spotlit->mapTo(widget(), spotlit->rect().center());
  verticalScrollBar()->setValue(centre.y() - viewport()->height() / 2);
}

}  // namespace kd
