/*
 * Draws the stage's card and keeps its child widgets lined up with what it paints. The card's
 * rect, the panels preference and the name font decide the preview tiles, and painting, overlays
 * and repaint regions start from that geometry. paintEvent draws the backdrop, then the previews
 * or panels, while placeOverlays fits decorations, accessibility groups and drag handles over the
 * same tiles. Frames come in through showFrame, or are fetched at paint time once redraw has
 * emptied frame_. Mouse events go to the editing object, which writes through the model's style;
 * an accepted drop goes to the import.
 */
#include "editor/views/StageCard.h"

#include "artwork/compositor/ImageMemos.h"
#include "artwork/controls/AccessibleGroup.h"
#include "decorations/views/DecorationHandles.h"
#include "decorations/views/DressUpPreview.h"
#include "editor/EditorDefaults.h"
#include "editor/PreviewEditing.h"
#include "editor/StageGeometry.h"
#include "editor/StagePart.h"
#include "editor/views/CanvasEditing.h"
#include "editor/views/PreviewStage.h"
#include "shaders/ScaledAboutCenter.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <utility>

namespace kd {

namespace {
// The switcher cell's name line: the system font at 10 points, medium weight.
QFont stageNameFont(const QFont& base) {
  // previewTiles and placePanelGroups measure this font for the layout, and paintPanels both
  // measures and draws with it, so a change here moves tiles, groups and text together.
  QFont font = base;
  font.setPointSizeF(10);
  font.setWeight(QFont::Medium);
  return font;
}
}  // namespace

StageCard::StageCard(PreviewStage& stage, StageModel& model, StageImport& import, UserDefaults& defaults,
                     platform::WallpaperSource& wallpaper, platform::SystemAppearance& appearance,
                     DressUpViewInputs decorationInputs)
    : QWidget(&stage),
      stage_(stage),
      model_(model),
      import_(import),
      defaults_(defaults),
      wallpaper_(wallpaper),
      appearance_(appearance),
      decorationInputs_(std::move(decorationInputs)) {
  setAcceptDrops(true);
  setAccessibleName("Preview");
  setMouseTracking(true);
  // The callbacks read the card, the stage and the model at the time of each call, so the editing
  // object sees a new selection, section or style without being told.
  editing_ = new CanvasEditing({.tiles = [this] { return editedTiles(); },
                                .targets = [this]() -> const PreviewTargets& { return targets; },
                                .emblemSelected = [this] { return stage_.lastSection() == "Emblem"; },
                                .dressUpSelected = [this] { return stage_.lastSection() == "Dress Up"; },
                                .decoration = [this] { return decoration.get(); },
                                .reduceMotion = [this] { return stage_.reduceMotion(); },
                                .style = [this] { return model_.style(); },
                                .setStyle = [this](const Style& style) { model_.setStyle(style); },
                                .reveal = [this](const std::string& section) { stage_.revealSection(section); },
                                .update = [this] { update(); }},
                               this);
  // The desktop signals most changes; the timer catches a picture rewritten in place.
  wallpaperTimer_.setInterval(3000);
  // All three triggers stay connected for the card's whole life; refreshWallpaper itself ignores
  // them while the wallpaper is not shown.
  connect(&wallpaperTimer_, &QTimer::timeout, this, [this] { refreshWallpaper(); });
  connect(&wallpaper_, &platform::WallpaperSource::changed, this, [this] { refreshWallpaper(); });
  connect(&appearance_, &platform::SystemAppearance::changed, this, [this] { refreshWallpaper(); });
}

StageCard::~StageCard() = default;

void StageCard::setWallpaperShown(bool shown) {
  if (shown) {
    // The running timer doubles as the "wallpaper is shown" flag, so it must start before the
    // refresh, which would otherwise return at once and leave the old backdrop until the next
    // tick.
    wallpaperTimer_.start();
    refreshWallpaper();
  } else {
    wallpaperTimer_.stop();
  }
  update();
}

void StageCard::refreshWallpaper() {
  if (!wallpaperTimer_.isActive()) return;
  // A window has no handle until its native window exists; the screen name is then empty.
  const QScreen* screen = window()->windowHandle() ? window()->windowHandle()->screen() : nullptr;
  const std::string name = screen ? screen->name().toStdString() : "";
  const platform::Appearance appearance = appearance_.current();
  // The card repaints only when the backdrop reports a change, so the three-second polling costs
  // no drawing while the desktop stays the same.
  if (backdrop_.refresh(name, wallpaper_.current(appearance), appearance)) update();
}

std::vector<QRectF> StageCard::previewTiles() const {
  if (content == CardContent::installText || icon.isNull()) return {};
  std::vector<QRectF> tiles;
  // The kd:: qualifier is needed: inside the class the plain name finds the member editedTiles,
  // which itself calls this method.
  for (const StageTile& tile :
       kd::editedTiles(QRectF(rect()), defaults_.get(kPreviewPanels), QFontMetricsF(stageNameFont(font())).height())) {
    tiles.push_back(tile.frame);
  }
  return tiles;
}

std::vector<QRectF> StageCard::editedTiles() const {
  return content == CardContent::composed ? previewTiles() : std::vector<QRectF>{};
}

// Runs the three placing steps first and the handles last, because the handles must end up on top
// to receive the pointer. Handles are kept between calls where possible, since a drag on one may
// be what led here, and replacing it would end that drag.
void StageCard::placeOverlays(const std::optional<QUuid>& selection) {
  placeDecorations();
  placePanelGroups();
  placeSpokenParts();
  // The composed decoration wins over the live eyes. With neither laid out there are no tiles to
  // look at, hence no handles.
  const DressUpArtwork* laidOut = decoration ? decoration.get() : liveEyes.get();
  std::optional<QRectF> tile;
  for (const QRectF& each : laidOut ? previewTiles() : std::vector<QRectF>{}) {
    // Takes the widest tile that is large enough; a tie keeps the earlier one. With a minimum of
    // 100, tiles 160 and 48 wide give the 160 one, and tiles 90 and 48 wide give none.
    if (each.width() >= kEditingMinimumSide && (!tile || each.width() > tile->width())) tile = each;
  }
  const DressUpArtwork* shown = tile && stage_.lastSection() == "Dress Up" ? laidOut : nullptr;
  // Comparing the pointers rules out wires when the artwork is liveEyes, even if that artwork had
  // a cord.
  const bool wires = shown && shown == decoration.get() && shown->cord();
  const bool eyes = shown && shown->settings().eyes;
  // A handle may be the one whose drag asked for this: it goes once its event is done.
  const auto drop = [](QWidget* handles) {
    handles->hide();
    handles->deleteLater();
  };
  // The tile may be read here because wires is true only when a tile was found, and the test stops
  // early otherwise. Widths are compared rounded, so a tile 159.6 wide matches handles 160 wide
  // and they are kept.
  if (wireHandles_ && (!wires || handlesFor_ != selection || wireHandles_->width() != std::lround(tile->width()))) {
    drop(wireHandles_);
    // deleteLater leaves the widget alive until control returns to the event loop, so the pointer
    // has to be cleared by hand; otherwise the code below would go on using the widget being
    // dropped.
    wireHandles_ = nullptr;
  }
  // A new selection does not replace the eye handles as it does the wire handles; setArtwork below
  // brings them up to date.
  if (eyeHandles_ && (!eyes || eyeHandles_->width() != std::lround(tile->width()))) {
    drop(eyeHandles_);
    eyeHandles_ = nullptr;
  }
  // Stored after the comparison above, which needs the previous selection. resizeEvent passes this
  // value back in, so a resize alone does not count as a new selection.
  handlesFor_ = selection;
  if (wires) {
    if (!wireHandles_) wireHandles_ = makeHandles<WireHandles>(shown->cord()->wirePoints(), tile->width());
    wireHandles_->setPoints(shown->cord()->wirePoints());
    wireHandles_->move(tile->topLeft().toPoint());
  }
  if (eyes) {
    if (!eyeHandles_) eyeHandles_ = makeHandles<EyeHandles>(*shown, tile->width());
    eyeHandles_->setArtwork(*shown);
    eyeHandles_->move(tile->topLeft().toPoint());
    eyeHandles_->raise();
  }
  // Raised after the eye handles, so the wire's points stay reachable where the two overlap.
  if (wireHandles_) wireHandles_->raise();
}

void StageCard::placePanelGroups() {
  // The groups are created on first need and afterwards hidden rather than deleted, so switching
  // the panels off and on reuses them.
  const bool shown = defaults_.get(kPreviewPanels) && content != CardContent::installText && !icon.isNull();
  if (!shown) {
    if (switcherGroup_) switcherGroup_->hide();
    if (dockGroup_) dockGroup_->hide();
    return;
  }
  if (!switcherGroup_) switcherGroup_ = new AccessibleGroup("App switcher preview", this);
  if (!dockGroup_) dockGroup_ = new AccessibleGroup("Dock preview", this);
  const PanelLayout layout = panelLayout(QRectF(rect()), QFontMetricsF(stageNameFont(font())).height());
  switcherGroup_->setGeometry(layout.switcherPanel.toAlignedRect());
  dockGroup_->setGeometry(layout.dockPanel.toAlignedRect());
  switcherGroup_->show();
  dockGroup_->show();
}

void StageCard::placeSpokenParts() {
  const std::vector<QRectF> tiles = previewTiles();
  const QStringList spoken = tiles.empty() ? QStringList() : stage_.spokenParts();
  // One flat list holds every name for the first tile, then every name for the next. With 2 tiles
  // and 3 names, element 4 is name 4 % 3 = 1 on tile 4 / 3 = 1. With no names the count is 0, so
  // the loop with the division does not run.
  const std::size_t count = tiles.size() * static_cast<std::size_t>(spoken.size());
  while (spokenParts_.size() > count) {
    delete spokenParts_.back();
    spokenParts_.pop_back();
  }
  for (std::size_t i = 0; i < count; ++i) {
    const QString& name = spoken[static_cast<qsizetype>(i % static_cast<std::size_t>(spoken.size()))];
    if (i == spokenParts_.size()) {
      spokenParts_.push_back(new AccessibleGroup(name, this, QAccessible::StaticText));
      // A child created after its parent is visible stays hidden until shown explicitly.
      spokenParts_.back()->show();
    }
    AccessibleGroup* element = spokenParts_[i];
    // The name is set only when it differs, so assistive technology is not told of a change that
    // did not happen.
    if (element->accessibleName() != name) element->setAccessibleName(name);
    element->setGeometry(tiles[i / static_cast<std::size_t>(spoken.size())].toAlignedRect());
  }
}

void StageCard::placeDecorations() {
  const std::optional<LocalApp>& app = stage_.localApp();
  const bool shown = decoration && app && playsDecorations(*app);
  const std::vector<QRectF> tiles = shown ? editedTiles() : std::vector<QRectF>{};
  // Existing previews are reused in order: surplus ones go, missing ones are created, and the rest
  // take the new artwork. An app that does not play decorations yields no tiles and so clears them
  // all.
  while (dressUps_.size() > tiles.size()) {
    dressUps_.back()->deleteLater();
    dressUps_.pop_back();
  }
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    if (i == dressUps_.size()) {
      dressUps_.push_back(new DressUpPreview(*decoration, decorationInputs_, this));
      dressUps_.back()->show();
    } else {
      dressUps_[i]->setArtwork(*decoration);
    }
    dressUps_[i]->setGeometry(tiles[i].toAlignedRect());
  }
}

void StageCard::showFrame(const QImage& frame) {
  // Equal cache keys mean the same image data. The null test keeps a frame that arrives after
  // redraw from being skipped by the comparison.
  if (!frame_.isNull() && frame.cacheKey() == frame_.cacheKey()) return;
  frame_ = frame;
  // A moving finish changes only its canvases; the backdrop and the panels stay.
  const double drop = stage_.arrivalDip().drop;
  QRegion changed;
  for (const QRectF& tile : previewTiles()) {
    // paintEvent shifts everything by the arrival drop, so the region must shift too. A canvas
    // from y 20 to 120 with a drop of 6 covers 26 to 126, and the extra pixel on each side takes
    // in smoothed edges.
    changed += shownCanvas(tile).translated(0, drop).toAlignedRect().adjusted(-1, -1, 1, 1);
  }
  update(changed);
}

void StageCard::redraw() {
  // An empty frame_ makes paintContent ask the stage for its frame during live playback.
  frame_ = QImage();
  update();
}

void StageCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const ArrivalDip dip = stage_.arrivalDip();
  // Set before any drawing so that backdrop, previews and drop outline fade and move as one; child
  // widgets paint themselves and are not affected.
  painter.setOpacity(dip.opacity);
  painter.translate(0, dip.drop);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), kStageCardRadius, kStageCardRadius);
  paintBackdrop(painter, shape);
  paintContent(painter);
  if (dropTarget) {
    painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), kStageCardRadius - 1.5,
                            kStageCardRadius - 1.5);
  }
}

void StageCard::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) editing_->press(event->position());
}

void StageCard::mouseMoveEvent(QMouseEvent* event) {
  pointer_ = event->position();
  editing_->move(event->position(), event->buttons().testFlag(Qt::LeftButton));
}

void StageCard::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) editing_->release(event->position());
}

void StageCard::leaveEvent(QEvent*) {
  pointer_.reset();
  editing_->leave();
}

void StageCard::resizeEvent(QResizeEvent*) { placeOverlays(handlesFor_); }

void StageCard::dragEnterEvent(QDragEnterEvent* event) {
  // Only the presence of URLs is checked here; whether they can be imported is decided on drop.
  if (!event->mimeData()->hasUrls()) return;
  event->acceptProposedAction();
  setDropTarget(true);
}

void StageCard::dragLeaveEvent(QDragLeaveEvent*) { setDropTarget(false); }

void StageCard::dropEvent(QDropEvent* event) {
  setDropTarget(false);
  // The verdict has three kinds of outcome here: an import of the first URL, a refusal that leaves
  // a note, and anything else, which ends without either.
  const DropVerdict verdict = dropVerdict(stageSelection(), import_.importing(), event->mimeData()->urls());
  if (verdict == DropVerdict::imported) {
    import_.importBaseIcon(event->mimeData()->urls().front());
    event->acceptProposedAction();
  } else if (verdict == DropVerdict::refused) {
    model_.setNote(std::string(kDropRefusal));
  }
}

QRectF StageCard::shownCanvas(const QRectF& tile) const {
  // Still content fills the tile exactly. In live playback a scale of 1.5 turns a 100-point tile
  // into a 150-point canvas, 25 points over each edge.
  if (!livePlayback(content)) return tile;
  return scaledAboutCenter(tile, stage_.shownCanvasScale());
}

void StageCard::drawShown(QPainter& painter, const QRectF& tile, const QImage& shown) const {
  const QRectF canvas = shownCanvas(tile);
  if (!usesThumbnail(tile.width())) {
    painter.drawImage(canvas, shown);
    return;
  }
  // The tile's width decides whether to reduce, but the canvas's width decides the size. A
  // 48-point canvas at a pixel ratio of 2 needs 96 pixels, so a 512-pixel frame is reduced to 96,
  // while a 64-pixel one is drawn as it is.
  const int pixels = static_cast<int>(std::ceil(canvas.width() * devicePixelRatioF()));
  painter.drawImage(canvas, pixels < shown.width() ? scaledToSquare(shown, pixels) : shown);
}

void StageCard::setDropTarget(bool on) {
  dropTarget = on;
  update();
}

void StageCard::paintBackdrop(QPainter& painter, const QPainterPath& shape) {
  const QSignalBlocker noSignals(this);
  painter.save();
  painter.setClipPath(shape);
  const bool wallpaper = stage_.backdrop() == "Wallpaper";
  if (wallpaper) {
    painter.fillRect(rect(), backdrop_.color().value_or(palette().color(QPalette::Window)));
    const QImage& image = backdrop_.image();
    if (!image.isNull()) {
      // The picture covers the card; the overflow is cropped.
      const double scale = std::max(width() / double(image.width()), height() / double(image.height()));
      // The larger ratio is used so no side falls short. On a 300 by 200 card a 600 by 300 picture
      // has ratios 0.5 and 0.667; it is drawn 400 by 200 and loses about 50 points left and right
      // to the clip.
      const QSizeF size = QSizeF(image.size()) * scale;
      painter.drawImage(QRectF(QPointF(rect().center()) - QPointF(size.width() / 2, size.height() / 2), size), image);
    } else if (!backdrop_.color()) {
      QFont small = font();
      small.setPointSizeF(10);
      painter.setFont(small);
      painter.setPen(palette().color(QPalette::PlaceholderText));
      painter.drawText(QPointF(12, height() - 8), "Wallpaper unavailable");
    }
  } else {
    const auto colors = previewBackdropColors(stage_.darkPreview());
    QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
    gradient.setColorAt(0, colors[0]);
    gradient.setColorAt(1, colors[1]);
    painter.fillPath(shape, gradient);
  }
  painter.restore();
}

void StageCard::paintContent(QPainter& painter) {
  const QRectF area(rect());
  if (content == CardContent::installText) {
    painter.setPen(stage_.darkPreview() ? Qt::white : Qt::black);
    painter.drawText(area.adjusted(16, 0, -16, 0), Qt::AlignCenter | Qt::TextWordWrap,
                     QString::fromStdString(installText));
    return;
  }
  if (icon.isNull()) return;
  // Fetched once and kept, so later paints reuse it until showFrame replaces it or redraw clears
  // it.
  if (livePlayback(content) && frame_.isNull()) frame_ = stage_.shownFrame();
  const QImage shown = livePlayback(content) ? frame_ : icon;
  if (!defaults_.get(kPreviewPanels)) {
    for (const StageTile& tile : previewColumn(area)) {
      drawShown(painter, tile.frame, shown);
      if (content == CardContent::composed) editing_->paint(painter, tile.frame);
      stage_.paintParts(painter, {.tile = tile.frame, .switcher = false, .pointer = pointer_});
    }
    return;
  }
  paintPanels(painter, area, shown);
}

void StageCard::paintPanels(QPainter& painter, const QRectF& area, const QImage& shown) {
  // The neighbours' icons are loaded on the first panel paint; setting neighborsLoaded back to
  // false makes the next one load them again.
  if (!neighborsLoaded) {
    neighbors = model_.neighborIcons();
    neighborsLoaded = true;
  }
  const QFont font = stageNameFont(this->font());
  const PanelLayout layout = panelLayout(area, QFontMetricsF(font).height());
  const PanelColors colors = panelColors(stage_.darkPreview());
  const auto panel = [&](const QRectF& frame, double radius) {
    // Shadow: black at 0.15, 3 down, softened by a few widening passes.
    for (int i = 0; i < 3; ++i) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.05F));
      // The passes grow by 1.5, 3 and 4.5 points, each at 0.05. Where all three overlap they add
      // up to nearly 0.15, and the outer edge keeps just one.
      const double grow = 1.5 * (i + 1);
      painter.drawRoundedRect(frame.translated(0, 3).adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }
    painter.setBrush(colors.fill);
    painter.setPen(QPen(colors.border, 1));
    // Half a point inwards keeps the one-point border inside the frame, with the radius reduced to
    // match.
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
  };
  panel(layout.switcherPanel, kSwitcherRadius);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colors.highlight);
  painter.drawRoundedRect(layout.switcherCell, kSwitcherCellRadius, kSwitcherCellRadius);
  const auto drawRow = [&](const std::vector<StageTile>& row, bool switcher) {
    for (const StageTile& tile : row) {
      // A tile with a neighbour index shows that stored icon; the others show the selection and
      // take the editing marks and the parts, in that order, on top.
      if (tile.neighbor) {
        painter.drawImage(tile.frame, neighbors[static_cast<std::size_t>(*tile.neighbor)]);
      } else {
        drawShown(painter, tile.frame, shown);
        if (content == CardContent::composed) editing_->paint(painter, tile.frame);
        stage_.paintParts(painter, {.tile = tile.frame, .switcher = switcher, .pointer = pointer_});
      }
    }
  };
  drawRow(layout.switcherRow, true);
  painter.setFont(font);
  painter.setPen(colors.text);
  const QString name = QString::fromStdString(stage_.selectionName());
  painter.drawText(layout.switcherName, Qt::AlignHCenter | Qt::AlignTop,
                   QFontMetricsF(font).elidedText(name, Qt::ElideRight, layout.switcherName.width()));
  panel(layout.dockPanel, kDockRadius);
  drawRow(layout.dockRow, false);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colors.text);
  painter.drawEllipse(layout.runningDot);
}

template <class Handles, class Layout>
Handles* StageCard::makeHandles(const Layout& layout, double side) {
  auto* handles = new Handles(layout, side,
                              Binding<DressUp>{[this] { return model_.style().dressUp.value_or(DressUp{}); },
                                               [this](const DressUp& dressUp) {
                                                 // The style is read afresh on each write, so a drag
                                                 // changes the decorations and keeps whatever else
                                                 // has been edited since the handles were made.
                                                 Style style = model_.style();
                                                 style.dressUp = dressUp;
                                                 model_.setStyle(style);
                                               }},
                              this);
  // Pointer events off the dots reach the card, hover included.
  handles->setMouseTracking(true);
  handles->show();
  return handles;
}

StageSelection StageCard::stageSelection() const { return stage_.currentSelection(); }

}  // namespace kd
