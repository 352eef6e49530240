#include "editor/views/PreviewStage.h"

#include "artwork/controls/AccessibleGroup.h"
#include "artwork/controls/SegmentedPicker.h"

#include "artwork/compositor/ImageMemos.h"
#include "artwork/controls/symbols/ControlSymbols.h"
#include "decorations/views/DecorationHandles.h"
#include "decorations/views/DressUpPreview.h"
#include "editor/EditorDefaults.h"
#include "editor/PreviewSamples.h"
#include "editor/StageGeometry.h"
#include "editor/views/CanvasEditing.h"
#include "live/ai/strip/ThinkingStrip.h"
#include "live/badges/render/BadgeFire.h"
#include "live/badges/render/SampleBadge.h"
#include "platform/ResolvedPath.h"
#include "shaders/ScaledAboutCenter.h"

#include <QCheckBox>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>
#include <utility>
#include <vector>

namespace kd {

namespace {
// The switcher cell's name line: the system font at 10 points, medium weight.
QFont nameFont(const QFont& base) {
  QFont font = base;
  font.setPointSizeF(10);
  font.setWeight(QFont::Medium);
  return font;
}

// The card's previews play live frames: the composed icon's, or a Mail, Messages or Safari
// app's own over its still; the original icon and the install text stand still.
bool livePlayback(CardContent content) {
  return content != CardContent::restoredIcon && content != CardContent::installText;
}

// The Mail, Messages and Safari previews: the app's own live frames, edited only through
// their eye handles.
bool liveAppPreview(CardContent content) {
  return content == CardContent::mail || content == CardContent::messages || content == CardContent::safari;
}

}  // namespace

// The card: backdrop, the previews or panels, and the drop target's outline.
class StageCard final : public QWidget {
 public:
  StageCard(PreviewStage& stage, StageModel& model, StageImport& import, UserDefaults& defaults,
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
    connect(&wallpaperTimer_, &QTimer::timeout, this, [this] { refreshWallpaper(); });
    connect(&wallpaper_, &platform::WallpaperSource::changed, this, [this] { refreshWallpaper(); });
    connect(&appearance_, &platform::SystemAppearance::changed, this, [this] { refreshWallpaper(); });
  }

  void setWallpaperShown(bool shown) {
    if (shown) {
      wallpaperTimer_.start();
      refreshWallpaper();
    } else {
      wallpaperTimer_.stop();
    }
    update();
  }

  void refreshWallpaper() {
    if (!wallpaperTimer_.isActive()) return;
    const QScreen* screen = window()->windowHandle() ? window()->windowHandle()->screen() : nullptr;
    const std::string name = screen ? screen->name().toStdString() : "";
    const platform::Appearance appearance = appearance_.current();
    if (backdrop_.refresh(name, wallpaper_.current(appearance), appearance)) update();
  }

  // The selection's previews on the card, largest first: the large and Dock-size ones, or
  // the switcher and Dock tiles; none while no icon shows.
  std::vector<QRectF> previewTiles() const {
    if (content == CardContent::installText || icon.isNull()) return {};
    std::vector<QRectF> tiles;
    for (const StageTile& tile :
         kd::editedTiles(QRectF(rect()), defaults_.get(kPreviewPanels), QFontMetricsF(nameFont(font())).height())) {
      tiles.push_back(tile.frame);
    }
    return tiles;
  }

  // The edited icon's previews; none unless the composed icon shows.
  std::vector<QRectF> editedTiles() const {
    return content == CardContent::composed ? previewTiles() : std::vector<QRectF>{};
  }

  CanvasEditing& editing() const { return *editing_; }

  // The animated decorations over every edited preview, and the wire and eye handles over
  // the largest one of at least 100 points while Dress Up was opened last (a live app's
  // preview takes only the eye handles); the wire's drags start afresh for a new selection.
  void placeOverlays(const std::optional<QUuid>& selection) {
    placeDecorations();
    placePanelGroups();
    const DressUpArtwork* laidOut = decoration ? decoration.get() : liveEyes.get();
    std::optional<QRectF> tile;
    for (const QRectF& each : laidOut ? previewTiles() : std::vector<QRectF>{}) {
      if (each.width() >= kEditingMinimumSide && (!tile || each.width() > tile->width())) tile = each;
    }
    const DressUpArtwork* shown = tile && stage_.lastSection() == "Dress Up" ? laidOut : nullptr;
    const bool wires = shown && shown == decoration.get() && shown->cord();
    const bool eyes = shown && shown->settings().eyes;
    // A handle may be the one whose drag asked for this: it goes once its event is done.
    const auto drop = [](QWidget* handles) {
      handles->hide();
      handles->deleteLater();
    };
    if (wireHandles_ && (!wires || handlesFor_ != selection || wireHandles_->width() != std::lround(tile->width()))) {
      drop(wireHandles_);
      wireHandles_ = nullptr;
    }
    if (eyeHandles_ && (!eyes || eyeHandles_->width() != std::lround(tile->width()))) {
      drop(eyeHandles_);
      eyeHandles_ = nullptr;
    }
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
    if (wireHandles_) wireHandles_->raise();
  }

  // The mock panels as assistive technology meets them: a named group over each.
  void placePanelGroups() {
    const bool shown = defaults_.get(kPreviewPanels) && content != CardContent::installText && !icon.isNull();
    if (!shown) {
      if (switcherGroup_) switcherGroup_->hide();
      if (dockGroup_) dockGroup_->hide();
      return;
    }
    if (!switcherGroup_) switcherGroup_ = new AccessibleGroup("App switcher preview", this);
    if (!dockGroup_) dockGroup_ = new AccessibleGroup("Dock preview", this);
    const PanelLayout layout = panelLayout(QRectF(rect()), QFontMetricsF(nameFont(font())).height());
    switcherGroup_->setGeometry(layout.switcherPanel.toAlignedRect());
    dockGroup_->setGeometry(layout.dockPanel.toAlignedRect());
    switcherGroup_->show();
    dockGroup_->show();
  }

  // Decorations play on an installed app's previews, a live icon's only for a Finder face.
  void placeDecorations() {
    const std::optional<LocalApp>& app = stage_.localApp();
    const bool shown = decoration && app && (app->finderFace || !app->isLiveIcon());
    const std::vector<QRectF> tiles = shown ? editedTiles() : std::vector<QRectF>{};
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

  QImage icon;
  PreviewTargets targets;
  // The previewed app's decorations laid out over the composed icon, for their handles.
  std::unique_ptr<DressUpArtwork> decoration;
  // A live app's eyes laid out over its base artwork, while their handles may show.
  std::unique_ptr<DressUpArtwork> liveEyes;
  CardContent content = CardContent::installText;
  std::string installText;
  std::array<QImage, 4> neighbors;
  bool neighborsLoaded = false;
  bool dropTarget = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const ArrivalDip dip = stage_.arrivalDip();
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

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) editing_->press(event->position());
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    pointer_ = event->position();
    editing_->move(event->position(), event->buttons().testFlag(Qt::LeftButton));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) editing_->release(event->position());
  }
  void leaveEvent(QEvent*) override {
    pointer_.reset();
    editing_->leave();
  }
  void resizeEvent(QResizeEvent*) override { placeOverlays(handlesFor_); }

  void dragEnterEvent(QDragEnterEvent* event) override {
    if (!event->mimeData()->hasUrls()) return;
    event->acceptProposedAction();
    setDropTarget(true);
  }
  void dragLeaveEvent(QDragLeaveEvent*) override { setDropTarget(false); }
  void dropEvent(QDropEvent* event) override {
    setDropTarget(false);
    const DropVerdict verdict = dropVerdict(stageSelection(), import_.importing(), event->mimeData()->urls());
    if (verdict == DropVerdict::imported) {
      import_.importBaseIcon(event->mimeData()->urls().front());
      event->acceptProposedAction();
    } else if (verdict == DropVerdict::refused) {
      model_.setNote(std::string(kDropRefusal));
    }
  }

 private:
  StageSelection stageSelection() const;

  // Where the shown frame goes over a preview: a shader that overflows the icon draws on a
  // canvas larger than the tile, about its centre.
  QRectF shownCanvas(const QRectF& tile) const {
    if (!livePlayback(content)) return tile;
    return scaledAboutCenter(tile, stage_.shownCanvasScale());
  }

  // The shown frame over the preview at `tile`; previews of 100 points or less get it
  // brought down to their pixels smoothly, as a thumbnail, so fine patterns do not alias.
  void drawShown(QPainter& painter, const QRectF& tile, const QImage& shown) const {
    const QRectF canvas = shownCanvas(tile);
    if (!usesThumbnail(tile.width())) {
      painter.drawImage(canvas, shown);
      return;
    }
    const int pixels = static_cast<int>(std::ceil(canvas.width() * devicePixelRatioF()));
    painter.drawImage(canvas, pixels < shown.width() ? scaledToSquare(shown, pixels) : shown);
  }

  // The sample badge over one preview of the edited icon; the pointer moving sideways by
  // it bends its flames and swings its drips.
  void paintBadge(QPainter& painter, const QRectF& tile, bool switcher) {
    const double side = tile.width() * kSampleBadgeScale;
    const QRectF square(tile.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    const EditorBadgeState& badge = stage_.badge();
    SampleBadge sample{.count = badge.count, .effect = badge.effect, .heat = badge.heat, .switcher = switcher};
    if (sample.count >= 1 && sample.heat > 0) {
      FireDraft& draft = draftOver(tile);
      if (pointer_ && !stage_.reduceMotion()) {
        draft.sample(*pointer_, sampleBadgePlate(square, sample), stage_.now());
      }
      sample.push = sample.effect == BadgeEffect::drip ? draft.jiggle : draft.gust;
    }
    paintSampleBadge(painter, square, sample, stage_.badgeTime());
  }

  // The pointer's draft over the badge of the preview at `tile`.
  FireDraft& draftOver(const QRectF& tile) {
    for (auto& [frame, draft] : drafts_) {
      if (frame == tile) return draft;
    }
    // A new layout places new previews: the old ones' drafts go.
    if (drafts_.size() >= 8) drafts_.clear();
    return drafts_.emplace_back(tile, FireDraft()).second;
  }

  void setDropTarget(bool on) {
    dropTarget = on;
    update();
  }

  void paintBackdrop(QPainter& painter, const QPainterPath& shape) {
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

  void paintContent(QPainter& painter) {
    const QRectF area(rect());
    if (content == CardContent::installText) {
      painter.setPen(stage_.darkPreview() ? Qt::white : Qt::black);
      painter.drawText(area.adjusted(16, 0, -16, 0), Qt::AlignCenter | Qt::TextWordWrap,
                       QString::fromStdString(installText));
      return;
    }
    if (icon.isNull()) return;
    const QImage shown = livePlayback(content) ? stage_.shownFrame() : icon;
    if (!defaults_.get(kPreviewPanels)) {
      for (const StageTile& tile : previewColumn(area)) {
        drawShown(painter, tile.frame, shown);
        if (content == CardContent::composed) editing_->paint(painter, tile.frame);
        paintBadge(painter, tile.frame, false);
      }
      return;
    }
    paintPanels(painter, area, shown);
  }

  void paintPanels(QPainter& painter, const QRectF& area, const QImage& shown) {
    if (!neighborsLoaded) {
      neighbors = model_.neighborIcons();
      neighborsLoaded = true;
    }
    const QFont font = nameFont(this->font());
    const PanelLayout layout = panelLayout(area, QFontMetricsF(font).height());
    const PanelColors colors = panelColors(stage_.darkPreview());
    const auto panel = [&](const QRectF& frame, double radius) {
      // Shadow: black at 0.15, 3 down, softened by a few widening passes.
      for (int i = 0; i < 3; ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.05F));
        const double grow = 1.5 * (i + 1);
        painter.drawRoundedRect(frame.translated(0, 3).adjusted(-grow, -grow, grow, grow), radius + grow,
                                radius + grow);
      }
      painter.setBrush(colors.fill);
      painter.setPen(QPen(colors.border, 1));
      painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    };
    panel(layout.switcherPanel, kSwitcherRadius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.highlight);
    painter.drawRoundedRect(layout.switcherCell, kSwitcherCellRadius, kSwitcherCellRadius);
    const auto drawRow = [&](const std::vector<StageTile>& row, bool switcher) {
      for (const StageTile& tile : row) {
        if (tile.neighbor) {
          painter.drawImage(tile.frame, neighbors[static_cast<std::size_t>(*tile.neighbor)]);
        } else {
          drawShown(painter, tile.frame, shown);
          if (content == CardContent::composed) editing_->paint(painter, tile.frame);
          paintBadge(painter, tile.frame, switcher);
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

  // Handles write the decorations through the selection's style.
  template <class Handles, class Layout>
  Handles* makeHandles(const Layout& layout, double side) {
    auto* handles = new Handles(layout, side,
                                Binding<DressUp>{[this] { return model_.style().dressUp.value_or(DressUp{}); },
                                                 [this](const DressUp& dressUp) {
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

  PreviewStage& stage_;
  StageModel& model_;
  StageImport& import_;
  UserDefaults& defaults_;
  platform::WallpaperSource& wallpaper_;
  platform::SystemAppearance& appearance_;
  DressUpViewInputs decorationInputs_;
  DesktopBackdrop backdrop_;
  QTimer wallpaperTimer_;
  CanvasEditing* editing_;
  std::vector<DressUpPreview*> dressUps_;
  // Where the pointer is over the card; none while it is elsewhere.
  std::optional<QPointF> pointer_;
  std::vector<std::pair<QRectF, FireDraft>> drafts_;
  QPointer<WireHandles> wireHandles_;
  QPointer<EyeHandles> eyeHandles_;
  std::optional<QUuid> handlesFor_;
  AccessibleGroup* switcherGroup_ = nullptr;
  AccessibleGroup* dockGroup_ = nullptr;
};

StageSelection StageCard::stageSelection() const { return stage_.currentSelection(); }

PreviewStage::PreviewStage(StageModels models, UserDefaults& defaults, StageServices services, QWidget* parent)
    : QWidget(parent),
      model_(models.selection),
      readings_(models.readings),
      defaults_(defaults),
      services_(services),
      auditionStart_(services.clock.mediaTime()),
      playback_(
          services.clock,
          [this](double seconds, std::function<void()> run) {
            QTimer::singleShot(static_cast<int>(seconds * 1000), this, [this, run = std::move(run)] {
              run();
              updateTimeline();
            });
          },
          [&] {
            PreviewRenderers renderers = services.renderers;
            // Without a strip renderer, the strip is the still frame.
            PreviewAnimations::RenderStrip render =
                renderers.thinkingStrip ? renderers.thinkingStrip
                                        : [this](const Style&, const PreviewAnimations::StripDone& done) {
                                            auto strip = std::make_shared<ThinkingStrip>();
                                            strip->image = card_->icon;
                                            strip->side = card_->icon.width();
                                            strip->frameCount = 1;
                                            done(std::move(strip));
                                          };
            renderers.thinkingStrip = [this, render](const Style& style, PreviewAnimations::StripDone done) {
              render(style, [this, done = std::move(done)](std::shared_ptr<const ThinkingStrip> strip) {
                done(std::move(strip));
                updateTimeline();
              });
            };
            return renderers;
          }()) {
  connect(&frameTimer_, &QTimer::timeout, this, [this] {
    updateTimeline();
    card_->update();
  });
  connect(&safariSamples_, &SafariSamples::changed, this, &PreviewStage::followLiveChange);
  arrivalTimer_.setInterval(16);
  connect(&arrivalTimer_, &QTimer::timeout, this, [this] {
    if (arrivalStart_ && arrivalSettled(services_.clock.mediaTime() - *arrivalStart_)) {
      arrivalStart_.reset();
      arrivalTimer_.stop();
    }
    card_->update();
  });
  badgeTimer_.setInterval(50);
  connect(&badgeTimer_, &QTimer::timeout, this, [this] {
    updateBadge();
    card_->update();
  });
  badgeReads_.setMaxThreadCount(1);
  for (QTimer* timer : {&badgePoll_, &badgeHold_}) {
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
  }
  badgePoll_.setInterval(static_cast<int>(kBadgePollSeconds * 1000));
  connect(&badgePoll_, &QTimer::timeout, this, &PreviewStage::readBadge);
  connect(&badgeHold_, &QTimer::timeout, this, [this] {
    seenBadge_.expire(services_.clock.mediaTime());
    updateBadge();
    card_->update();
  });
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);

  card_ = new StageCard(*this, model_, models.import, defaults_, services_.wallpaper, services_.appearance,
                        {.pointer = [] { return QPointF(QCursor::pos()); },
                         .now = [this] { return services_.clock.mediaTime(); },
                         .reduceMotion = [this] { return reduceMotion(); },
                         .lowPowerMode = [this] { return services_.motion.lowPowerMode(); },
                         .onBattery = {}});
  card_->setFixedHeight(static_cast<int>(stageCardHeight(0)));
  column->addWidget(card_);
  auto* share = new QToolButton(card_);
  share->setIcon(
      QIcon(symbolPixmap(ControlSymbol::arrowUp, palette().color(QPalette::WindowText), 15, devicePixelRatioF())));
  share->setFixedSize(29, 29);
  share->setToolTip("Share icon creation…");
  share->setAccessibleName("Share icon creation");
  share->setCursor(Qt::PointingHandCursor);
  // A round button on a translucent plate, so it reads over any backdrop.
  share->setStyleSheet(
      "QToolButton { border: none; border-radius: 14px; background: rgba(128, 128, 128, 0.35); }"
      "QToolButton:pressed { background: rgba(128, 128, 128, 0.55); }");
  connect(share, &QToolButton::clicked, this, &PreviewStage::shareRequested);
  share_ = share;
  card_->installEventFilter(this);

  hint_ = new QLabel(this);
  hint_->setAlignment(Qt::AlignCenter);
  hint_->setWordWrap(true);
  hint_->setForegroundRole(QPalette::PlaceholderText);
  QFont caption = hint_->font();
  caption.setPointSizeF(caption.pointSizeF() * 0.85);
  hint_->setFont(caption);
  column->addWidget(hint_);

  mailPicker_ = new SegmentedPicker({"Idle", "Arrival", "Compose", "Fetch"}, "Mail preview", [this](int index) {
    const QString mode = mailPicker_->segment(index)->objectName();
    setMailPreviewMode(mode.toStdString());
    emit mailPreviewPicked(mode);
  });
  mailPicker_->setSegmentNames({"idle", "arrival", "compose", "fetch"});
  mailPicker_->setSegmentDescription("Mail preview");
  column->addWidget(mailPicker_);

  backdropPicker_ = new SegmentedPicker({"Light", "Dark", "Wallpaper"}, QString(), [this](int index) {
    setBackdrop(backdropPicker_->segment(index)->accessibleName().toStdString());
  });
  backdropPicker_->setSegmentDescription("Preview background");
  column->addWidget(backdropPicker_);

  auto* switches = new QVBoxLayout;
  switches->setSpacing(6);
  panels_ = new QCheckBox("Show dock and app switcher", this);
  example_ = new QCheckBox("Try an example percentage", this);
  dockBadge_ = new QCheckBox("Show Dock badge", this);
  dockBadge_->setToolTip("Show the current count, or an example while editing Badges.");
  for (QCheckBox* box : {panels_, example_, dockBadge_}) switches->addWidget(box);
  column->addLayout(switches);
  connect(panels_, &QCheckBox::toggled, this, [this](bool on) { defaults_.set(kPreviewPanels, on); });
  connect(dockBadge_, &QCheckBox::toggled, this, [this](bool on) { defaults_.set(kShowDockBadge, on); });
  connect(example_, &QCheckBox::toggled, this, [this](bool on) {
    if (on != model_.sample()) model_.setSample(on);
  });
  connect(&defaults_, &UserDefaults::changed, this, [this](const QString& name) {
    if (name == QString::fromUtf8(kPreviewPanels.name)) panels_->setChecked(defaults_.get(kPreviewPanels));
    if (name == QString::fromUtf8(kShowDockBadge.name)) dockBadge_->setChecked(defaults_.get(kShowDockBadge));
    card_->placeOverlays(model_.selection());
    updateBadge();
    card_->update();
  });

  exampleRow_ = new QWidget(this);
  auto* row = new QHBoxLayout(exampleRow_);
  row->setContentsMargins(0, 0, 0, 0);
  // Tenths of a percent: the example has no step of its own.
  exampleSlider_ = new QSlider(Qt::Horizontal, exampleRow_);
  exampleSlider_->setRange(0, 1000);
  examplePercent_ = new QLabel(exampleRow_);
  examplePercent_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  row->addWidget(exampleSlider_, 1);
  row->addWidget(examplePercent_);
  column->addWidget(exampleRow_);
  connect(exampleSlider_, &QSlider::valueChanged, this, [this](int value) {
    const double percent = value / 10.0;
    if (std::abs(percent - model_.example()) >= 0.05) model_.setExample(percent);
  });

  panels_->setChecked(defaults_.get(kPreviewPanels));
  dockBadge_->setChecked(defaults_.get(kShowDockBadge));
  setBackdrop(backdropChoice(backdrop_));
  setMailPreviewMode(mailPreviewMode_);
  connect(&model_, &StageModel::changed, this, &PreviewStage::refresh);
  refresh();
}

void PreviewStage::setBackdrop(std::string_view choice) {
  setBackdropChoice(backdrop_, choice);
  const QString shown = QString::fromStdString(backdropChoice(backdrop_));
  if (QAbstractButton* segment = backdropPicker_->segment(shown)) segment->setChecked(true);
  card_->setWallpaperShown(backdrop_.wallpaperPreview);
}

void PreviewStage::setMailPreviewMode(const std::string& mode) {
  mailPreviewMode_ = mode;
  mailStarted_ = services_.clock.mediaTime();
  if (auto* segment = mailPicker_->findChild<QAbstractButton*>(QString::fromStdString(mode))) segment->setChecked(true);
  followLiveChange();
}

void PreviewStage::setArrival(bool active) {
  if (active == arriving_) return;
  arriving_ = active;
  arrivalStart_.reset();
  if (active && !reduceMotion()) arrivalStart_ = services_.clock.mediaTime();
  if (arrivalStart_) {
    arrivalTimer_.start();
  } else {
    arrivalTimer_.stop();
  }
  card_->update();
}

ArrivalDip PreviewStage::arrivalDip() const {
  if (!arrivalStart_) return {};
  return kd::arrivalDip(services_.clock.mediaTime() - *arrivalStart_);
}

void PreviewStage::revealSection(const std::string& section) {
  setLastSection(section);
  emit sectionRevealed(QString::fromStdString(section));
}

void PreviewStage::setLastSection(std::optional<std::string> section) {
  if (section == lastSection_) return;
  lastSection_ = std::move(section);
  // Opening "Thinking" leaves its preview playing; any other section starts them over.
  if (lastSection_ != "Thinking") playback_.animations().restart(false);
  refresh();
}

QString PreviewStage::hint() const { return hint_->isHidden() ? QString() : hint_->text(); }

const QImage& PreviewStage::composedIcon() const { return card_->icon; }

QWidget* PreviewStage::card() const { return card_; }

std::vector<QRectF> PreviewStage::previewTiles() const { return card_->previewTiles(); }

void PreviewStage::setAreaHeight(double height) { card_->setFixedHeight(static_cast<int>(stageCardHeight(height))); }

bool PreviewStage::event(QEvent* event) {
  // The previews tick only while shown.
  if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
    updateTimeline();
    // The real badge is read only while the stage shows.
    if (event->type() == QEvent::Hide) badgePoll_.stop();
    if (event->type() == QEvent::Show && !badgePoll_.isActive()) readBadge();
  }
  // The card's height follows the area the stage is placed in.
  if (event->type() == QEvent::ParentChange && parentWidget()) {
    parentWidget()->installEventFilter(this);
    setAreaHeight(parentWidget()->height());
  }
  return QWidget::event(event);
}

bool PreviewStage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == card_ && event->type() == QEvent::Resize) {
    // The card's top right corner, ten points in.
    share_->move(card_->width() - share_->width() - 10, 10);
  }
  if (watched == parentWidget() && event->type() == QEvent::Resize) setAreaHeight(parentWidget()->height());
  return QWidget::eventFilter(watched, event);
}

StageSelection PreviewStage::currentSelection() const {
  StageSelection selection;
  selection.localApp = app_ ? &*app_ : nullptr;
  selection.profileSelected = model_.profileSelected();
  selection.restored = model_.restored();
  selection.appURLKnown = model_.appPath().has_value();
  // Remembered: the stage asks again on every change of the style, a drag's included.
  selection.originalDecodes = app_ && !decodedImage(app_->original).isNull();
  selection.hasBase = model_.hasBase();
  return selection;
}

std::string PreviewStage::selectionName() const {
  if (app_) return app_->name();
  return model_.profileSelected() ? readings_.profileName() : std::string();
}

void PreviewStage::followRestarts() {
  const Style style = model_.style();
  const Watched now{model_.selection(), style.showsUsage(), model_.restored(), style.source()};
  const std::optional<Watched> old = std::exchange(watched_, now);
  if (!old) return;  // nothing starts over when the stage appears
  PreviewAnimations& animations = playback_.animations();
  // A thinking preview asked for from the "Thinking" section plays on.
  const bool keepThinking = lastSection_ == "Thinking";
  if (old->selection != now.selection) animations.restart(keepThinking);
  if (old->showsUsage != now.showsUsage) {
    animations.stopUsage();
    animations.stopWaterRamp();
    animations.restart(keepThinking);
  }
  if (old->restored != now.restored) {
    animations.stopUsage();
    animations.restart(keepThinking);
    if (model_.sample()) model_.setSample(false);
  }
  if (old->source != now.source) emit mailPreviewPicked("idle");
}

void PreviewStage::followAppearance(bool dark) {
  playback_.animations().restart(lastSection_ == "Thinking");
  setBackdrop(dark ? "Dark" : "Light");
  followLiveChange();
}

void PreviewStage::refresh() {
  // First, so that what follows reads the store after the example is turned off.
  followRestarts();
  app_ = model_.localApp();
  effectApp_ = model_.effectApp();
  const StageSelection selection = currentSelection();
  const Style style = model_.style();
  const bool sample = model_.sample();
  const QDateTime now = QDateTime::currentDateTimeUtc();

  card_->content = cardContent(selection);
  card_->installText = installText(readings_.productName());
  const std::optional<double> used = shownUsage(sample, model_.example(), readings_.reading(), now);
  const auto countdown = previewCountdown(style, sample, selection.profileSelected, readings_.reading(), now);
  switch (card_->content) {
    case CardContent::restoredIcon:
      card_->icon = model_.appIcon(kPreviewRasterSide);
      break;
    case CardContent::mail:
      // The Mail preview plays over the app's own idle icon.
      card_->icon = decodedImage(app_->original);
      break;
    case CardContent::messages:
    case CardContent::safari:
    case CardContent::composed:
      card_->targets = PreviewTargets();
      card_->icon = model_.previewIcon(kPreviewRasterSide, used, countdown, &card_->targets);
      break;
    case CardContent::installText:
      card_->icon = QImage();
      break;
  }
  card_->decoration.reset();
  if (const auto dressUp = effectApp_ ? effectApp_->activeDressUp() : std::nullopt;
      dressUp && card_->content == CardContent::composed && !card_->icon.isNull()) {
    card_->decoration = std::make_unique<DressUpArtwork>(*dressUp, effectApp_->bundleID, card_->icon);
  }
  card_->liveEyes.reset();
  // A live app's base is read only while its eye handles may show; the card places them
  // on previews large enough.
  if (liveAppPreview(card_->content) && lastSection_ == "Dress Up") {
    const QImage base = model_.appBase();
    if (showsLiveEyeHandles(lastSection_, kEditingMinimumSide, &*app_, !base.isNull())) {
      card_->liveEyes = std::make_unique<DressUpArtwork>(*app_->activeDressUp(), app_->bundleID, base);
    }
  }
  waterKey_ = waterPreviewKey(selection.restored, app_.has_value(), style, readings_.product(), reduceMotion(), used,
                              countdown);
  card_->placeOverlays(model_.selection());
  followUsage(countdown);
  followBadgePath();
  updateBadge();
  updateTimeline();
  card_->update();

  share_->setVisible(showsShareButton(selection));

  const std::optional<std::string> hint = stageHint(selection, style, lastSection_);
  hint_->setText(QString::fromStdString(hint.value_or("")));
  hint_->setVisible(hint.has_value());

  const StageSwitches shown = stageSwitches(selection, style, sample);
  example_->setVisible(shown.exampleSwitch);
  example_->setChecked(sample);
  exampleRow_->setVisible(shown.exampleRow);
  mailPicker_->setVisible(shown.mailPicker);
  const QSignalBlocker quiet(exampleSlider_);
  exampleSlider_->setValue(static_cast<int>(std::lround(model_.example() * 10)));
  examplePercent_->setText(QString::fromStdString(examplePercentText(style, model_.example())));
}

double PreviewStage::badgeTime() const {
  // Under Reduce Motion every effect stands still at one chosen moment.
  if (reduceMotion()) return 0.4;
  return std::max(0.0, services_.clock.mediaTime() - badge_.start);
}

void PreviewStage::followBadgePath() {
  // Resolving links reads the file system: only a new path is resolved.
  std::optional<std::string> path = model_.appPath();
  if (path == badgeSource_) return;
  badgeSource_ = path;
  if (path) path = platform::resolvedPath(*path);
  if (path == badgePath_) return;
  // Without a path the last count and path stay as they were.
  badgePath_ = path;
  ++badgeGeneration_;
  badgePoll_.stop();
  if (badgePath_ && services_.dockBadge) readBadge();
}

void PreviewStage::readBadge() {
  if (!badgePath_ || !services_.dockBadge || !isVisible()) return;
  badgeReads_.start([this, read = services_.dockBadge, path = *badgePath_, generation = badgeGeneration_] {
    const std::int64_t count = read(path);
    QMetaObject::invokeMethod(
        this, [this, generation, path, count] { badgeRead(generation, path, count); }, Qt::QueuedConnection);
  });
}

void PreviewStage::badgeRead(std::uint64_t generation, const std::string& path, std::int64_t count) {
  if (generation != badgeGeneration_) return;
  const double increase = seenBadge_.badgeIncrease;
  seenBadge_.observe(path, count, services_.clock.mediaTime());
  if (seenBadge_.badgeIncrease != increase && seenBadge_.badgeIncrease != kDistantPast) {
    badgeHold_.start(static_cast<int>(kBadgeIncreaseSeconds * 1000));
  }
  updateBadge();
  card_->update();
  if (isVisible()) badgePoll_.start();
}

void PreviewStage::setBadgeAudition(double start, bool replay) {
  auditionStart_ = start;
  replayRequested_ = replay;
  updateBadge();
  card_->update();
}

void PreviewStage::updateBadge() {
  const std::optional<std::string_view> section =
      lastSection_ ? std::optional<std::string_view>(*lastSection_) : std::nullopt;
  badge_ = badgeState({.options = readings_.badgeOptions(),
                       .restored = model_.restored(),
                       .lastSection = section,
                       .selectedBadgeCount = seenBadge_.selectedBadgeCount,
                       .observedBadgePath = seenBadge_.observedBadgePath,
                       .badgePath = badgePath_,
                       .showDockBadge = defaults_.get(kShowDockBadge),
                       .replayRequested = replayRequested_,
                       .badgeIncrease = seenBadge_.badgeIncrease,
                       .auditionStart = auditionStart_,
                       .now = services_.clock.mediaTime()});
  const bool moving = badge_.count >= 1 && badge_.heat > 0 && badge_.effect != BadgeEffect::off &&
                      badge_.effect != BadgeEffect::wax && !reduceMotion();
  if (moving && !badgeTimer_.isActive()) badgeTimer_.start();
  if (!moving) badgeTimer_.stop();
}

PlaybackState PreviewStage::playbackState() const {
  PlaybackState state;
  state.style = model_.style();
  state.sample = model_.sample();
  state.inputs.localApp = app_ ? &*app_ : nullptr;
  state.inputs.effectApp = effectApp_ ? &*effectApp_ : nullptr;
  state.inputs.chromeLive = readings_.chromeLive();
  state.inputs.chromeExample = chromeUntil_.has_value();
  state.chromeUntil = chromeUntil_;
  state.safariSampleDownload = safariSamples_.download();
  state.safariSampleLoading = safariSamples_.loading();
  state.inputs.styleUsesWater = state.style.usesWater();
  state.inputs.reduceMotion = reduceMotion();
  state.content = card_->content;
  state.mailMode = mailPreviewMode_;
  state.mailStarted = mailStarted_;
  state.waterKey = waterKey_;
  if (app_ && app_->activeShader()) {
    const std::vector<QRectF> tiles = card_->previewTiles();
    if (!tiles.empty()) {
      const QRectF& largest = tiles.front();
      state.iconFrame = QRectF(card_->mapToGlobal(largest.topLeft()), largest.size());
      state.iconPixels = static_cast<int>(std::lround(largest.width() * card_->devicePixelRatioF()));
    }
  }
  return state;
}

QImage PreviewStage::shownFrame() const {
  return playback_.frame(playbackState(), card_->icon, services_.clock.mediaTime());
}

double PreviewStage::shownCanvasScale() const {
  if (!app_ || !app_->activeShader() || shownCase() != PreviewCase::shader) return 1;
  return app_->activeShader()->canvasScale();
}

std::optional<double> PreviewStage::tickInterval() const {
  if (!livePlayback(card_->content)) return std::nullopt;
  if (card_->content == CardContent::mail || card_->content == CardContent::messages) {
    return playback_.liveAppTick(playbackState());
  }
  const PreviewCase shown = shownCase();
  if (shown == PreviewCase::chromeLive) return playback_.chromeLiveTick(playbackState());
  if (shown == PreviewCase::safariCompass) return playback_.safariTick(playbackState());
  if (shown == PreviewCase::shader) return PreviewPlayback::shaderTick(playbackState());
  const std::optional<LocalApp> app = model_.effectApp();
  const bool turning = app && app->playback && rotates(app->playback->template_);
  return PreviewPlayback::tickInterval(shown, reduceMotion(), turning);
}

void PreviewStage::playThinkingPreview(bool onDock) {
  if (onDock && !model_.sample()) readings_.playThinkingOnDock(services_.clock.mediaTime() + kDockThinkingSeconds);
  playback_.animations().playThinking(model_.style(), [this] { return model_.style(); });
}

void PreviewStage::setChromeExample(std::optional<double> until) {
  chromeUntil_ = until;
  followLiveChange();
}

void PreviewStage::setSelectionReplay(int replay) {
  if (replay == selectionReplay_) return;
  selectionReplay_ = replay;
  followUsage(previewCountdown(model_.style(), model_.sample(), model_.profileSelected(), readings_.reading(),
                               QDateTime::currentDateTimeUtc()));
  followLiveChange();
}

void PreviewStage::followLiveChange() {
  updateTimeline();
  card_->update();
}

void PreviewStage::followUsage(const std::optional<WeeklyCountdown>& countdown) {
  const PreviewKey key{model_.selection(), selectionReplay_,
                       shownUsage(false, 0, readings_.reading(), QDateTime::currentDateTimeUtc())};
  const std::optional<PreviewKey> old = std::exchange(shownKey_, key);
  PreviewAnimations& animations = playback_.animations();
  if (model_.sample()) {
    animations.stopUsage();
    return;
  }
  const std::optional<UsagePlay> play = old ? usagePlay(*old, key, model_.style()) : std::nullopt;
  if (!play) return;
  animations.playUsage(play->from, play->to, play->live,
                       {.style = model_.style(),
                        .restored = model_.restored(),
                        .reduceMotion = reduceMotion(),
                        .hasBase = !card_->icon.isNull()});
  if (animations.usageMotion())
    playback_.setUsageTransition(model_.usageTransition(play->from, *play->to, play->live, countdown));
}

void PreviewStage::updateTimeline() {
  const std::optional<double> interval = tickInterval();
  if (!interval || !isVisible()) {
    frameTimer_.stop();
    return;
  }
  const int milliseconds = static_cast<int>(std::lround(*interval * 1000));
  if (!frameTimer_.isActive() || frameTimer_.interval() != milliseconds) frameTimer_.start(milliseconds);
}

}  // namespace kd
