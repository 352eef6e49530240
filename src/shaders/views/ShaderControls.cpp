/*
 * Shows the shader picker: a grid of effect tiles with strength and motion rows, all writing
 * through one binding. A tile reports clicks, hover and focus to the panel, which changes the
 * binding and then brings tiles and rows back in line with it. Thumbnails are built on demand,
 * from one shared scene per app look, when a tile is shown or scrolled into view, and they come
 * back through a queued call. That shared scene also serves as the mark by which late results for
 * an earlier look are dropped. The thumbnail scene of the hovered or focused tile also drives its
 * live preview.
 */
#include "shaders/views/ShaderControls.h"

#include "artwork/controls/AppearancePreviewGrid.h"
#include "artwork/controls/ControlFonts.h"
#include "artwork/controls/symbols/ControlSymbols.h"
#include "json/EnumCases.h"
#include "shaders/FavoriteShaders.h"
#include "shaders/ScaledAboutCenter.h"
#include "shaders/views/IconShaderPreview.h"
#include "shaders/views/ShaderChoices.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace kd {

namespace {

constexpr int kPadding = 5;
constexpr int kLabelGap = 3;
constexpr int kThumbnailSide = 128;
constexpr int kStrengthSteps = 100;

// Lets setApp compare two styles by everything but the shader, as the thumbnails do not depend on
// which shader is chosen.
Style styleWithoutShader(Style style) {
  style.iconShader.reset();
  return style;
}

}  // namespace

// One tile of the grid: the effect's picture over its label, a favourite star in the
// corner, and while it is hovered or focused a live preview in place of the picture.
class ShaderTile : public QAbstractButton {
 public:
  ShaderTile(ShaderControls& controls, std::optional<ShaderEffect> effect, bool favorite)
      : controls_(controls), effect_(effect), label_(shaderTileLabel(effect)) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(label_);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] { controls_.choose(effect_); });
    // The no-shader tile cannot be a favourite, so star_ stays null there and each use of it has
    // to check.
    if (!effect) return;
    star_ = new QToolButton(this);
    star_->setAutoRaise(true);
    star_->setFixedSize(22, 22);
    const QString text = (favorite ? QStringLiteral("Unfavorite ") : QStringLiteral("Favorite ")) + label_;
    star_->setAccessibleName(text);
    star_->setToolTip(text);
    const QColor color = palette().color(favorite ? QPalette::Highlight : QPalette::PlaceholderText);
    star_->setIcon(
        QIcon(symbolPixmap(favorite ? ControlSymbol::starFill : ControlSymbol::star, color, 10, devicePixelRatioF())));
    star_->setIconSize(QSize(10, 10));
    connect(star_, &QToolButton::clicked, this, [this] { controls_.toggleFavorite(*effect_); });
  }

  const std::optional<ShaderEffect>& effect() const { return effect_; }
  const QString& label() const { return label_; }
  QAbstractButton* star() const { return star_; }
  IconShaderPreview* preview() const { return preview_; }

  // The picture's box: the icon cell, grown by the finish's canvas scale.
  QRectF pictureBox() const {
    // The box is centred across the tile but starts at the top padding, and scaling about its
    // centre lets a canvas larger than the icon spill evenly on all sides. Without a scene the
    // scale is 1, the plain icon cell.
    const int side = AppearancePreviewGrid::iconSize;
    const std::shared_ptr<IconShaderScene> scene = this->scene();
    const double scale = scene ? scene->settings().canvasScale() : 1;
    return scaledAboutCenter(QRectF((width() - side) / 2.0, kPadding, side, side), scale);
  }

  // Null for the no-shader tile, and for an effect whose thumbnail has not been stored yet.
  std::shared_ptr<IconShaderScene> scene() const {
    return effect_ ? controls_.thumbnail(*effect_) : std::shared_ptr<IconShaderScene>();
  }

  void setLive(bool live) {
    const std::shared_ptr<IconShaderScene> scene = this->scene();
    // A preview is kept while its scene is still the tile's scene, so repeated calls do not
    // restart the animation. When the thumbnail was replaced, the old preview goes and a new one
    // starts on the new scene.
    if (live && scene && (!preview_ || &preview_->view().scene() != scene.get())) {
      delete preview_;
      preview_ = new IconShaderPreview(scene, controls_.services_.view, this);
      // The preview covers the picture, so without this it would take the clicks and hover meant
      // for the tile.
      preview_->setAttribute(Qt::WA_TransparentForMouseEvents);
      preview_->setGeometry(pictureBox().toAlignedRect());
      preview_->show();
      // A newly made child lies above its siblings and would cover the star.
      if (star_) star_->raise();
    } else if ((!live || !scene) && preview_) {
      delete preview_;
      preview_ = nullptr;
    }
    update();
  }

  QSize sizeHint() const override {
    // That is the icon cell plus 10 across, and plus 13 and the caption's height down.
    return {AppearancePreviewGrid::iconSize + 2 * kPadding, kPadding + AppearancePreviewGrid::iconSize + kLabelGap +
                                                                QFontMetrics(captionFont(font())).height() + kPadding};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The inset is half of the 1.5 wide pen, which is drawn centred on the edge, so the outline of
    // a checked tile is not clipped.
    const QRectF plate = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QColor fill = palette().color(isChecked() ? QPalette::Highlight : QPalette::WindowText);
    fill.setAlphaF(isChecked() ? 0.16f : 0.045f);
    painter.setBrush(fill);
    painter.setPen(isChecked() ? QPen(palette().color(QPalette::Highlight), 1.5) : Qt::NoPen);
    painter.drawRoundedRect(plate, 7, 7);

    if (!preview_) {
      const std::shared_ptr<IconShaderScene> scene = this->scene();
      // An effect tile shows the plain icon until its own still is ready; the no-shader tile shows
      // it for good.
      const QImage& picture = scene ? scene->still() : controls_.base_;
      if (!picture.isNull()) {
        const QRectF box = pictureBox();
        // The picture keeps its proportions: one of 256 by 128 in a box of 100 by 100 is drawn at
        // 100 by 50, centred.
        const QSizeF fitted = picture.size().scaled(box.size().toSize(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(box.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted), picture);
      }
    }

    // The label shrinks to 0.8 of its size before it is cut short.
    QFont caption = captionFont(font());
    const QRectF line(kPadding, kPadding + AppearancePreviewGrid::iconSize + kLabelGap, width() - 2 * kPadding,
                      QFontMetrics(caption).height());
    const int natural = QFontMetrics(caption).horizontalAdvance(label_);
    // With 80 available, a label 100 wide is scaled by 0.8 and fits, while one 160 wide would need
    // 0.5, stops at 0.8 and is elided below.
    if (natural > line.width()) caption.setPointSizeF(caption.pointSizeF() * std::max(0.8, line.width() / natural));
    painter.setFont(caption);
    painter.setPen(palette().color(QPalette::WindowText));
    const QString shown = QFontMetrics(caption).elidedText(label_, Qt::ElideRight, static_cast<int>(line.width()));
    painter.drawText(line, Qt::AlignCenter, shown);
  }

  void resizeEvent(QResizeEvent* event) override {
    QAbstractButton::resizeEvent(event);
    if (star_) star_->move(width() - star_->width() - 2, 2);
    if (preview_) preview_->setGeometry(pictureBox().toAlignedRect());
  }

  void showEvent(QShowEvent* event) override {
    QAbstractButton::showEvent(event);
    // Tiles ask when they are shown, so building the grid costs no thumbnails by itself.
    controls_.requestThumbnail(*this);
  }

  void enterEvent(QEnterEvent* event) override {
    QAbstractButton::enterEvent(event);
    controls_.setHovered(label_, true);
  }

  void leaveEvent(QEvent* event) override {
    QAbstractButton::leaveEvent(event);
    controls_.setHovered(label_, false);
  }

  void focusInEvent(QFocusEvent* event) override {
    QAbstractButton::focusInEvent(event);
    controls_.setFocused(label_, true);
  }

  void focusOutEvent(QFocusEvent* event) override {
    QAbstractButton::focusOutEvent(event);
    controls_.setFocused(label_, false);
  }

 private:
  ShaderControls& controls_;
  std::optional<ShaderEffect> effect_;
  QString label_;
  QToolButton* star_ = nullptr;
  IconShaderPreview* preview_ = nullptr;
};

ShaderControls::ShaderControls(LocalApp app, Binding<std::optional<IconShader>> settings,
                               ShaderControlsServices services, QWidget* parent)
    : QWidget(parent), app_(std::move(app)), settings_(std::move(settings)), services_(std::move(services)) {
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(8);
  layout->setContentsMargins(0, 0, 0, 0);

  grid_ = new QWidget(this);
  gridLayout_ = new QGridLayout(grid_);
  gridLayout_->setContentsMargins(0, 0, 0, 0);
  AppearancePreviewGrid::columns.apply(*gridLayout_);
  layout->addWidget(grid_);

  strengthRow_ = new QWidget(this);
  auto* strengthLayout = new QHBoxLayout(strengthRow_);
  strengthLayout->setContentsMargins(0, 0, 0, 0);
  strengthLayout->addWidget(new QLabel(QStringLiteral("Strength"), strengthRow_));
  strength_ = new QSlider(Qt::Horizontal, strengthRow_);
  strength_->setRange(0, kStrengthSteps);
  strength_->setAccessibleName(QStringLiteral("Shader strength"));
  strengthLayout->addWidget(strength_, 1);
  layout->addWidget(strengthRow_);
  // The shader is read afresh from the binding, so effect and motion changed elsewhere are kept.
  // Slider value 38 is stored as 0.38. No sync follows, as no other row depends on the strength.
  connect(strength_, &QSlider::valueChanged, this, [this](int value) {
    std::optional<IconShader> shader = settings_.get();
    if (!shader) return;
    shader->strength = static_cast<double>(value) / kStrengthSteps;
    settings_.set(shader);
  });

  motionRow_ = new QWidget(this);
  auto* motionLayout = new QHBoxLayout(motionRow_);
  motionLayout->setContentsMargins(0, 0, 0, 0);
  auto* motionTitle = new QLabel(QStringLiteral("Motion"), motionRow_);
  motionLayout->addWidget(motionTitle);
  motion_ = new QComboBox(motionRow_);
  // Screen readers name a pop-up by its value; the label tells them which row it is.
  motionTitle->setBuddy(motion_);
  // Items go in case order, because the handler below and syncFromBinding use the item index as an
  // index into kShaderMotionCases.
  for (const EnumCase<ShaderMotion>& motion : kShaderMotionCases) motion_->addItem(QString::fromUtf8(motion.raw));
  motion_->setAccessibleName(QStringLiteral("Motion"));
  motionLayout->addWidget(motion_, 1);
  layout->addWidget(motionRow_);
  // `activated` comes from the user's choice only, not from setCurrentIndex. The sync afterwards
  // is needed because the hint depends on the motion.
  connect(motion_, &QComboBox::activated, this, [this](int index) {
    std::optional<IconShader> shader = settings_.get();
    if (!shader || index < 0) return;
    shader->motion = kShaderMotionCases[static_cast<std::size_t>(index)].value;
    settings_.set(shader);
    syncFromBinding();
  });

  hint_ = new QLabel(this);
  hint_->setWordWrap(true);
  QFont hintFont = font();
  // Scales with the panel's font: 13 points become 12.
  hintFont.setPointSizeF(hintFont.pointSizeF() * 12 / 13);
  hint_->setFont(hintFont);
  QPalette hintPalette = hint_->palette();
  hintPalette.setColor(QPalette::WindowText, hintPalette.color(QPalette::PlaceholderText));
  hint_->setPalette(hintPalette);
  layout->addWidget(hint_);
  layout->addStretch(1);

  // The previews come before the grid, since the tiles paint base_ and request their thumbnails
  // from sharedScene_.
  loadPreviews();
  rebuildGrid();
  motionWatch_ = services_.view.motion.onChange([this] { updateLivePreviews(); });
}

// The tiles go first, while their events can still reach a whole panel.
ShaderControls::~ShaderControls() {
  // Ends the motion callback first, so that a change cannot call updateLivePreviews while the
  // panel is being taken down.
  motionWatch_.reset();
  removeTiles();
}

void ShaderControls::removeTiles() {
  // Deleting a tile can move focus to another one: the list is emptied before.
  const std::vector<ShaderTile*> tiles = std::exchange(tiles_, {});
  for (ShaderTile* tile : tiles) delete tile;
}

// Does as little as the change needs: a new look reloads the previews, a new set of effects
// rebuilds the grid, and anything else only syncs the controls.
void ShaderControls::setApp(LocalApp app) {
  const bool reload = styleWithoutShader(app.style) != styleWithoutShader(app_.style);
  // Has to be taken before app_ is replaced, or the comparison below would set the new app against
  // itself.
  const std::vector<ShaderEffect> offered = availableShaderEffects(app_);
  app_ = std::move(app);
  if (reload) loadPreviews();
  // The tiles stay (with their focus and hover) unless the effects on offer changed.
  if (availableShaderEffects(app_) != offered) {
    rebuildGrid();
    return;
  }
  syncFromBinding();
  if (!reload) return;
  // Live previews still run on scenes of the old look, so they are dropped before new thumbnails
  // are asked for. The tiles are already showing and get no new show event, hence the explicit
  // request.
  for (ShaderTile* tile : tiles_) tile->setLive(false);
  requestVisibleThumbnails();
}

void ShaderControls::refresh() { syncFromBinding(); }

std::vector<QString> ShaderControls::tileLabels() const {
  std::vector<QString> labels;
  for (const ShaderTile* tile : tiles_) labels.push_back(tile->label());
  return labels;
}

QAbstractButton* ShaderControls::tile(const QString& label) const { return findTile(label); }

QAbstractButton* ShaderControls::favoriteButton(const QString& label) const {
  const ShaderTile* tile = findTile(label);
  return tile ? tile->star() : nullptr;
}

std::shared_ptr<IconShaderScene> ShaderControls::thumbnail(ShaderEffect effect) const {
  const auto found = scenes_.find(effect);
  return found == scenes_.end() ? nullptr : found->second;
}

QString ShaderControls::animatedTile() const {
  for (const ShaderTile* tile : tiles_)
    if (tile->preview()) return tile->label();
  return {};
}

// Starts over for the current app_: the stored scenes and the marks of running builds both belong
// to the old look. Without a composed icon sharedScene_ stays null, and requestThumbnail then does
// nothing.
void ShaderControls::loadPreviews() {
  base_ = services_.composedIcon ? services_.composedIcon(app_) : QImage();
  scenes_.clear();
  building_.clear();
  sharedScene_.reset();
  if (base_.isNull()) return;
  const QByteArray starting = services_.startingArtwork ? services_.startingArtwork(app_) : QByteArray();
  // This scene is made with Lenticular, so it doubles as that effect's thumbnail, and the other
  // effects derive theirs from it through IconShaderScene::preview.
  sharedScene_ = IconShaderScene::make(
      services_.engine, {app_, base_, IconShader{ShaderEffect::lenticular, 1, ShaderMotion::always}, starting},
      services_.view.clock.mediaTime(), kThumbnailSide, 2 * kThumbnailSide);
}

void ShaderControls::rebuildGrid() {
  // Favourites can move tiles, so the whole grid is made anew. The scenes are stored by effect and
  // not in the tiles, so finished thumbnails survive.
  removeTiles();
  const std::set<std::string> favorites = favoriteShaderNames(services_.defaults.get(kFavoriteShaders));
  const std::vector<std::optional<ShaderEffect>> order = shaderGridOrder(availableShaderEffects(app_), favorites);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::optional<ShaderEffect>& effect = order[i];
    auto* tile = new ShaderTile(*this, effect, effect && favorites.contains(std::string(rawValue(*effect))));
    const int index = static_cast<int>(i);
    gridLayout_->addWidget(tile, AppearancePreviewGrid::columns.row(index),
                           AppearancePreviewGrid::columns.column(index));
    tiles_.push_back(tile);
  }
  syncFromBinding();
  // Hover and focus are remembered as labels, so a new tile with the same label can take up the
  // live preview.
  updateLivePreviews();
}

// Makes the controls follow the binding, which is the only place the chosen shader is held.
void ShaderControls::syncFromBinding() {
  const std::optional<IconShader> shader = settings_.get();
  // Without a shader the tile that has no effect is the checked one.
  for (ShaderTile* tile : tiles_) tile->setChecked(shader ? tile->effect() == shader->effect : !tile->effect());
  strengthRow_->setVisible(shader.has_value());
  // Gloss has no motion row, and so no hint either.
  const bool motion = shader && shader->effect != ShaderEffect::gloss;
  motionRow_->setVisible(motion);
  const QString hint = motion ? shaderMotionHint(*shader) : QString();
  hint_->setText(hint);
  hint_->setVisible(!hint.isEmpty());
  if (!shader) return;
  // An unblocked setValue would run the slider's handler and write the rounded value back: a
  // strength of 0.375 shows as 38 and would be stored as 0.38 by a mere refresh.
  const QSignalBlocker blockStrength(strength_);
  strength_->setValue(static_cast<int>(std::lround(std::clamp(shader->strength, 0.0, 1.0) * kStrengthSteps)));
  const QSignalBlocker blockMotion(motion_);
  for (std::size_t i = 0; i < std::size(kShaderMotionCases); ++i)
    if (kShaderMotionCases[i].value == shader->motion) motion_->setCurrentIndex(static_cast<int>(i));
}

void ShaderControls::choose(std::optional<ShaderEffect> effect) {
  settings_.set(chooseShader(settings_.get(), effect));
  // A click toggles a checkable button by itself, so clicking the tile already chosen would leave
  // it unchecked; the sync sets the check marks from the binding again.
  syncFromBinding();
}

void ShaderControls::toggleFavorite(ShaderEffect effect) {
  services_.defaults.set(
      kFavoriteShaders, toggledFavoriteShader(services_.defaults.get(kFavoriteShaders), std::string(rawValue(effect))));
  // The tile that was clicked goes away with the old grid: rebuild once the click is done.
  QTimer::singleShot(0, this, [this] { rebuildGrid(); });
}

void ShaderControls::setHovered(const QString& label, bool entered) {
  if (entered) {
    hovered_ = label;
  } else if (hovered_ == label) {
    hovered_.clear();
  }
  updateLivePreviews();
}

// Follows the same rule as setHovered, with a label of its own, so that focus can take over again
// when the pointer leaves.
void ShaderControls::setFocused(const QString& label, bool focused) {
  if (focused) {
    focused_ = label;
  } else if (focused_ == label) {
    focused_.clear();
  }
  updateLivePreviews();
}

void ShaderControls::updateLivePreviews() {
  // Hover wins over focus, so at most one label is live, and with reduced motion none is.
  const QString live = services_.view.motion.reduceMotion() ? QString() : hovered_.isEmpty() ? focused_ : hovered_;
  for (ShaderTile* tile : tiles_) tile->setLive(!live.isEmpty() && tile->label() == live);
}

// Queues a build for the tile's effect. It may be called as often as tiles show or scroll, since
// the conditions are tested now and again when the timer fires.
void ShaderControls::requestThumbnail(ShaderTile& tile) {
  const std::optional<ShaderEffect> effect = tile.effect();
  if (!effect || scenes_.contains(*effect) || !sharedScene_ || base_.isNull()) return;
  const std::shared_ptr<IconShaderScene> shared = sharedScene_;
  // The delay spares tiles that are only scrolled past. With the tile as context, its deletion
  // cancels the timer, so the captured reference cannot dangle.
  QTimer::singleShot(services_.thumbnailDelayMs, &tile, [this, &tile, effect, shared] {
    // Scrolled away, rebuilt meanwhile, or already asked for by an earlier request.
    if (!onScreen(tile) || sharedScene_ != shared || scenes_.contains(*effect) || building_.contains(*effect)) return;
    if (*effect == ShaderEffect::lenticular) {
      // Nothing needs building here: the shared scene already has this effect.
      storeThumbnail(*effect, shared, shared);
      return;
    }
    // Marks the effect as being built until storeThumbnail or loadPreviews clears it, so a second
    // request meanwhile does not start the same work twice.
    building_.insert(*effect);
    // The job holds its own image and shared scene, so loadPreviews can replace the members while
    // it runs.
    const QImage base = base_;
    const double epoch = services_.view.clock.mediaTime();
    QPointer<ShaderControls> guard(this);
    services_.gallery.run([guard, effect, shared, base, epoch] {
      std::shared_ptr<IconShaderScene> scene = IconShaderScene::preview(*shared, *effect, base, kThumbnailSide, epoch);
      // The result is posted to the application object because the panel may be gone by then; the
      // guard is tested inside the queued call, right before the panel is used.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [guard, effect, shared, scene = std::move(scene)] {
            if (guard) guard->storeThumbnail(*effect, shared, scene);
          },
          Qt::QueuedConnection);
    });
  });
}

void ShaderControls::requestVisibleThumbnails() {
  for (ShaderTile* tile : tiles_)
    if (onScreen(*tile)) requestThumbnail(*tile);
}

// A tile scrolled out of its area still counts as visible to Qt, so the clipped region has to be
// tested too.
bool ShaderControls::onScreen(const QWidget& tile) { return tile.isVisible() && !tile.visibleRegion().isEmpty(); }

void ShaderControls::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Connects once, to the nearest scroll area above. This happens on show because the panel may
  // get its place in a scroll area only after construction; if none is found, the next show looks
  // again.
  if (scrollWatch_) return;
  // Tiles scrolled into view build their thumbnails then.
  for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
      scrollWatch_ = connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
                             &ShaderControls::requestVisibleThumbnails);
      return;
    }
  }
}

void ShaderControls::storeThumbnail(ShaderEffect effect, const std::shared_ptr<IconShaderScene>& shared,
                                    std::shared_ptr<IconShaderScene> scene) {
  // The look changed while this was being built. Returning before the erase matters, as building_
  // may by now hold a mark for a new build of the same effect.
  if (sharedScene_ != shared) return;
  building_.erase(effect);
  if (scene) {
    scenes_[effect] = std::move(scene);
  } else {
    // A failed build leaves neither a scene nor a mark, so the next show or scroll can try again.
    scenes_.erase(effect);
  }
  if (ShaderTile* tile = findTile(shaderTileLabel(effect))) {
    tile->update();
    // If this tile is hovered or focused, its live preview can start now that it has a scene.
    updateLivePreviews();
  }
}

// Labels identify tiles here, which relies on each effect's stored name being distinct; an unknown
// label gives null.
ShaderTile* ShaderControls::findTile(const QString& label) const {
  for (ShaderTile* tile : tiles_)
    if (tile->label() == label) return tile;
  return nullptr;
}

}  // namespace kd
