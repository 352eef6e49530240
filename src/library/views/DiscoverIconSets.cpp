/*
 * Builds the featured set browser and paints its cards. A change of search text or price ends in
 * rebuild(), which filters the full list and, when something matches, replaces the whole grid with
 * new cards. A card asks for its pictures on its first show event, and each picture that arrives
 * causes a repaint over the gradient. Both classes hold the network manager by reference, so it
 * must outlive them.
 */
#include "library/views/DiscoverIconSets.h"

#include "artwork/controls/SegmentedPicker.h"
#include "library/LibraryPicture.h"
#include "platform/PlaceholderHost.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kd {
namespace {

// Width divided by height, so a card 330 wide is 200 high.
constexpr double kCardAspect = 1.65;

// `image` scaled to cover `size`, placed by `align` inside `area`.
void drawCovering(QPainter& painter, const QImage& image, const QRectF& area, QSizeF size, Qt::Alignment align) {
  // A null picture has not arrived or could not be had, and the gradient already painted stays
  // visible.
  if (image.isNull()) return;
  // Expanding fills the box in both directions and lets one side stick out: a square picture for a
  // 330 by 200 box becomes 330 by 330. The painter's clip cuts off what lies outside the card.
  const QSizeF scaled = QSizeF(image.size()).scaled(size, Qt::KeepAspectRatioByExpanding);
  QRectF target(QPointF(), scaled);
  target.moveCenter(area.center());
  // Each flag replaces the centring on its own axis only, so bottom artwork stays centred across.
  if (align & Qt::AlignBottom) target.moveBottom(area.bottom());
  if (align & Qt::AlignRight) target.moveRight(area.right());
  painter.drawImage(target, image);
}

}  // namespace

// The address is read from set_, since the parameter has been moved from by then. This relies on
// set_ being declared before unavailable_.
FeaturedSetCard::FeaturedSetCard(FeaturedIconSet set, QNetworkAccessManager& network, QWidget* parent)
    : QAbstractButton(parent),
      set_(std::move(set)),
      network_(network),
      unavailable_(platform::isPlaceholderHost(set_.store)) {
  setAccessibleName(QString::fromStdString(set_.name));
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // A page this build knows only by a placeholder address would open nowhere.
  if (unavailable_) {
    setToolTip(kSetPageUnavailable);
    setAccessibleDescription(kSetPageUnavailable);
    // Leaving here keeps the click unconnected and the cursor plain.
    return;
  }
  setToolTip("Visit " + QString::fromStdString(set_.designer) + "’s page");
  setCursor(Qt::PointingHandCursor);
  connect(this, &QAbstractButton::clicked, this, [this] { QDesktopServices::openUrl(set_.store); });
}

int FeaturedSetCard::heightForWidth(int width) const { return static_cast<int>(width / kCardAspect); }

QSize FeaturedSetCard::sizeHint() const { return {330, heightForWidth(330)}; }

void FeaturedSetCard::showEvent(QShowEvent* event) {
  QAbstractButton::showEvent(event);
  // fetched_ is set before the requests go out, so hiding and showing the card does not ask again,
  // even after a failed fetch.
  if (fetched_ || unavailable_) return;
  fetched_ = true;
  fetch(set_.shareImage, 0);
  if (set_.pairImage) fetch(*set_.pairImage, 1);
}

// Slot 0 holds the share image and slot 1 the second picture of a pair, which not every set has.
void FeaturedSetCard::fetch(const QUrl& url, int slot) {
  // A picture that cannot be had leaves the card's gradient.
  fetchLibraryPicture(network_, url, this, [this, slot](const QImage& picture) {
    pictures_[slot] = picture;
    update();
  });
}

void FeaturedSetCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  const QRectF area = rect();
  const double w = area.width();
  const double h = area.height();
  QPainterPath clip;
  clip.addRoundedRect(area, 12, 12);
  // The clip must be set before anything is drawn, as it rounds the corners of the gradient, the
  // pictures and the shade alike.
  painter.setClipPath(clip);

  QLinearGradient tint(area.topLeft(), area.bottomLeft());
  tint.setColorAt(0, set_.color.lighter(115));
  tint.setColorAt(1, set_.color.darker(125));
  painter.fillRect(area, tint);
  switch (set_.layout) {
    case PreviewLayout::iconPair: {
      // On a 330 by 200 card each frame is 105.6 by 130 with a gap of 11.55. The frames start at
      // 53.625 and 170.775, which leaves equal margins at both sides.
      const QSizeF frame(0.32 * w, 0.65 * h);
      const double gap = 0.035 * w;
      double x = area.center().x() - frame.width() - gap / 2;
      for (const QImage& picture : pictures_) {
        if (!picture.isNull()) {
          QRectF target(QPointF(), QSizeF(picture.size()).scaled(frame, Qt::KeepAspectRatio));
          target.moveCenter(QPointF(x + frame.width() / 2, area.center().y() - 0.08 * h));
          painter.drawImage(target, picture);
        }
        // The position moves on even past a missing picture, so the second one keeps its place
        // when it arrives first.
        x += frame.width() + gap;
      }
      break;
    }
    case PreviewLayout::cover:
      drawCovering(painter, pictures_[0], area, area.size(), Qt::AlignCenter);
      break;
    case PreviewLayout::lowerArtwork:
      // The box is 2.35 times the card's height and sits on its bottom edge, so the lower part of
      // the artwork shows, enlarged.
      drawCovering(painter, pictures_[0], area, QSizeF(w, 2.35 * h), Qt::AlignBottom | Qt::AlignHCenter);
      break;
    case PreviewLayout::rightArtwork:
      // The box is twice the card's width and ends at its right edge, so the right half of the
      // artwork shows.
      drawCovering(painter, pictures_[0], area, QSizeF(2 * w, h), Qt::AlignRight | Qt::AlignVCenter);
      break;
  }

  // Darkens the card from about a third of the way down, so the white text stays readable over
  // bright pictures.
  QLinearGradient shade(area.topLeft(), area.bottomLeft());
  shade.setColorAt(0.35, Qt::transparent);
  shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.88F));
  painter.fillRect(area, shade);

  painter.setPen(Qt::white);
  const QRectF text = area.adjusted(14, 14, -14, -14);
  QFont title = font();
  title.setPixelSize(25);
  title.setBold(true);
  QStringList byline;
  for (const std::string* part : {&set_.designer, &set_.year}) {
    // Empty parts are left out, so the separator appears only between two real values.
    if (!part->empty()) byline << QString::fromStdString(*part);
  }
  // The byline is drawn while the painter still has the widget's own font. The title is then
  // lifted by one line of that font plus 3 pixels, even when the byline is empty.
  const QFontMetricsF small(font());
  painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom, byline.join(" · "));
  painter.setFont(title);
  painter.drawText(text.adjusted(0, 0, 0, -small.height() - 3), Qt::AlignLeft | Qt::AlignBottom,
                   QString::fromStdString(set_.name));
  QFont caption = font();
  caption.setBold(true);
  painter.setFont(caption);
  painter.drawText(text, Qt::AlignRight | Qt::AlignBottom,
                   unavailable_ ? QStringLiteral("Not in this build") : QString::fromStdString(set_.price) + " ↗");
}

DiscoverIconSets::DiscoverIconSets(std::vector<FeaturedIconSet> sets, QNetworkAccessManager& network, QWidget* parent)
    : QWidget(parent), sets_(std::move(sets)), network_(network) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* bar = new QHBoxLayout;
  bar->setSpacing(10);
  const std::vector<QString> prices = {"All", "Free", "Paid"};
  // The callback keeps its own copy of the labels, because the local list ends with the
  // constructor. The labels also serve as the filter values.
  prices_ = new SegmentedPicker(
      prices, QString(), [this, prices](int index) { setPrice(prices[index]); }, this,
      SegmentedPicker::Look::pushButtons);
  prices_->segment(price_)->setChecked(true);
  bar->addWidget(prices_);
  search_ = new QLineEdit(this);
  search_->setPlaceholderText("Search sets or designers");
  clear_ = new QToolButton(this);
  clear_->setText("✕");
  clear_->setAccessibleName("Clear search");
  clear_->setAutoRaise(true);
  clear_->hide();
  count_ = new QLabel(this);
  count_->setForegroundRole(QPalette::PlaceholderText);
  bar->addWidget(search_, 1);
  bar->addWidget(clear_);
  bar->addWidget(count_);
  column->addLayout(bar);

  pages_ = new QStackedWidget(this);
  noResults_ = new QLabel(this);
  noResults_->setAlignment(Qt::AlignCenter);
  // The text quotes what the user typed, which must not be read as markup.
  noResults_->setTextFormat(Qt::PlainText);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  pages_->addWidget(noResults_);
  pages_->addWidget(scroll_);
  column->addWidget(pages_, 1);

  connect(search_, &QLineEdit::textChanged, this, [this] { rebuild(); });
  // Clearing the field emits textChanged, so the list is rebuilt through the connection above.
  connect(clear_, &QToolButton::clicked, search_, &QLineEdit::clear);
  rebuild();
}

// Serves both the picker and callers in code, so it also checks the matching segment. An unchanged
// price stops before rebuild(), which keeps the cards and the scroll position.
void DiscoverIconSets::setPrice(const QString& price) {
  if (QAbstractButton* segment = prices_->segment(price)) segment->setChecked(true);
  if (price == price_) return;
  price_ = price;
  rebuild();
}

std::vector<FeaturedSetCard*> DiscoverIconSets::cards() const {
  std::vector<FeaturedSetCard*> found;
  // There is no grid until a search has first found something.
  if (!grid_) return found;
  for (FeaturedSetCard* card : grid_->findChildren<FeaturedSetCard*>()) found.push_back(card);
  return found;
}

// The list is made anew, from the top, whenever the search or the price changes.
void DiscoverIconSets::rebuild() {
  const std::vector<FeaturedIconSet> shown = filterSets(sets_, search_->text(), price_);
  clear_->setVisible(!search_->text().isEmpty());
  count_->setText(setCount(shown.size()));
  if (shown.empty()) {
    noResults_->setText("No Results for “" + search_->text().trimmed() + "”");
    pages_->setCurrentWidget(noResults_);
    return;
  }
  grid_ = new QWidget;
  auto* cards = new QGridLayout(grid_);
  cards->setContentsMargins(1, 1, 1, 1);
  cards->setHorizontalSpacing(14);
  cards->setVerticalSpacing(14);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Two cards a row: index 3 goes to row 1, column 1.
    cards->addWidget(new FeaturedSetCard(shown[i], network_, grid_), static_cast<int>(i / 2), static_cast<int>(i % 2));
  }
  // The row after the last card takes the spare height, so few cards stay at the top. Five cards
  // fill rows 0 to 2, and row 3 stretches.
  cards->setRowStretch(static_cast<int>((shown.size() + 1) / 2), 1);
  // The scroll area owns its widget and deletes the previous grid here, so pointers from an
  // earlier cards() call no longer hold.
  scroll_->setWidget(grid_);
  scroll_->verticalScrollBar()->setValue(0);
  pages_->setCurrentWidget(scroll_);
}

}  // namespace kd
