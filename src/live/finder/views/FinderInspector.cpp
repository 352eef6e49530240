/*
 * Builds a tab bar and, below it, the controls of one tab at a time, and keeps them in step with
 * the store. An edit copies face(), changes the copy and passes it to setFace(), which writes to
 * the model; the model's changed signal runs refresh(), which loads the stored values back into
 * the controls. buildContent() replaces the whole content widget when the tab or contentShape()
 * changes, so pointers to the gallery, shelf, sliders, wells and switches last only until the next
 * rebuild. The footer outlives these rebuilds and moves between the pane and the Style tab.
 */
#include "live/finder/views/FinderInspector.h"

#include "artwork/controls/ColorWell.h"
#include "artwork/controls/ControlFonts.h"
#include "artwork/controls/ScrollWheelGuard.h"
#include "artwork/controls/symbols/ControlSymbols.h"
#include "live/finder/views/FinderCharacterShelf.h"
#include "live/finder/views/FinderGallery.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace kd {
namespace {

// The sliders' steps across their range, fine enough to read as continuous.
constexpr int kSliderSteps = 1000;
constexpr int kSliderTitleWidth = 88;
constexpr int kMotionPictureSide = 48;
// The stills are drawn larger than the 48-unit labels that scale them down; at a device pixel
// ratio of 2 a label covers 96 pixels, which 104 still fills.
constexpr int kMotionStillSide = 104;
// The eyes' colour when the face sets none.
constexpr GradientStop kDefaultEyeColor{0.055, 0.07, 0.105};

QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(static_cast<float>(alpha));
  return color;
}

// A widget on a rounded plate of the text colour at 4.5 %.
class Plate : public QWidget {
 public:
  Plate(double radius, QWidget* parent) : QWidget(parent), radius_(radius) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(palette().color(QPalette::WindowText), 0.045));
    painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
  }

 private:
  double radius_;
};

// One tab: its symbol over its label, the whole rectangle clickable.
class FinderTab : public QAbstractButton {
 public:
  FinderTab(FinderSection section, QWidget* parent) : QAbstractButton(parent), section_(section) {
    setCheckable(true);
    setText(sectionLabel(section));
    setAccessibleName(sectionLabel(section));
    setToolTip(sectionToolTip(section));
    setFont(headlineFont(captionFont(font())));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

  // Stacks 6 above, a symbol slot 24 high, a gap of 4, the text and 6 below; with text 13 high
  // that makes 53. paintEvent uses the same numbers, so both must change together.
  QSize sizeHint() const override {
    return {fontMetrics().horizontalAdvance(text()) + 8, 6 + 24 + 4 + fontMetrics().height() + 6};
  }
  QSize minimumSizeHint() const override { return {24, sizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    const QColor ink = isChecked() ? accent : palette().color(QPalette::PlaceholderText);
    if (isChecked()) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(withAlpha(accent, 0.15));
      painter.drawRoundedRect(QRectF(rect()), 7, 7);
    }
    const int symbolSide = 22;
    painter.drawPixmap((width() - symbolSide) / 2, 6 + 1,
                       sectionSymbol(section_, ink, symbolSide, devicePixelRatioF()));
    painter.setPen(ink);
    painter.drawText(QRect(0, 6 + 24 + 4, width(), fontMetrics().height()), Qt::AlignCenter, text());
  }
  // A click leaves the checked state alone; buildContent() sets it from section_, so clicking the
  // current tab cannot uncheck it.
  void nextCheckState() override {}

 private:
  FinderSection section_;
};

QLabel* headline(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(headlineFont(label->font()));
  return label;
}

QFrame* divider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

FinderInspector::FinderInspector(FinderEditorModel& model, const FinderStill& still, FinderAudition& audition,
                                 QWidget* footer, QWidget* parent)
    : QWidget(parent), model_(model), still_(still), audition_(audition), footer_(footer) {
  // The pane stays tied to the app selected at this moment: app_ is not assigned again, and
  // setFace() writes to it even after the selection moves on.
  if (const auto app = model_.finderApp()) {
    app_ = app->id;
    captured_ = app->finderFace.value_or(FinderFace());
  }
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);

  auto* bar = new Plate(10, this);
  auto* tabs = new QHBoxLayout(bar);
  tabs->setContentsMargins(3, 3, 3, 3);
  tabs->setSpacing(3);
  for (const FinderSection section : kFinderSections) {
    auto* tab = new FinderTab(section, bar);
    connect(tab, &QAbstractButton::clicked, this, [this, section] { selectSection(section); });
    tabs->addWidget(tab);
    tabs_[section] = tab;
  }
  column->addWidget(bar);

  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Like the column it stands in, the pane never scrolls sideways.
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  guardScrollWheel(scroll_);
  column->addWidget(scroll_, 1);

  if (footer_ != nullptr) footer_->setParent(this);
  parkFooter();
  connect(&model_, &FinderEditorModel::changed, this, &FinderInspector::refresh);
  buildContent();
}

FinderInspector::~FinderInspector() {
  audition_.set(std::nullopt);
  // The footer may still sit in the content; the caller may want it back.
  if (footer_ != nullptr) footer_->setParent(nullptr);
  delete footer_;
}

QWidget* FinderInspector::takeFooter() {
  QWidget* footer = footer_;
  footer_ = nullptr;
  if (footer != nullptr) footer->setParent(nullptr);
  return footer;
}

// Hides the footer and makes it a direct child of the pane, where a rebuild of the content cannot
// delete it. Does nothing once the footer was taken.
void FinderInspector::parkFooter() {
  if (footer_ == nullptr) return;
  footer_->hide();
  footer_->setParent(this);
}

// Falls back to captured_ when no app is selected, another one is, or this app's live face is off,
// so another app's face is never returned.
FinderFace FinderInspector::face() const {
  const auto app = model_.finderApp();
  return app && app->id == app_ && app->finderFace ? *app->finderFace : captured_;
}

void FinderInspector::setFace(FinderFace face) {
  // Any edit here draws the face rather than showing the installed artwork.
  face.usesInstalledArtwork = std::nullopt;
  model_.setFinder(face, app_);
}

// The audition goes first because switching destroys the tiles that would otherwise clear it when
// the pointer leaves. Selecting the tab already shown only scrolls up, without a rebuild.
void FinderInspector::selectSection(FinderSection section) {
  audition_.set(std::nullopt);
  if (section == section_ && content_ != nullptr) {
    scroll_->verticalScrollBar()->setValue(0);
    return;
  }
  section_ = section;
  buildContent();
}

void FinderInspector::showStyle(QWidget* target) {
  selectSection(FinderSection::style);
  if (target == nullptr) return;
  // After the Style tab is laid out.
  QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(target)] {
    // By the time this runs the target may be deleted or another tab chosen, so both are checked
    // again. Passing the pane as context drops the call if the pane itself is gone.
    if (target == nullptr || content_ == nullptr || section_ != FinderSection::style) return;
    // Settles any pending layout first, since mapTo() reads the current positions. A target 300
    // below the content's top then scrolls to 300, or to the bar's maximum if that is less.
    content_->layout()->activate();
    scroll_->verticalScrollBar()->setValue(target->mapTo(content_, QPoint(0, 0)).y());
  });
}

// First: the Face tab with custom artwork, where a button takes the place of the colours and
// padding. Second: the Motion tab while installed artwork is shown, where a start button replaces
// the switches. Each flag is false on the other tabs, so they need no rebuild for it.
std::pair<bool, bool> FinderInspector::contentShape() const {
  const auto app = model_.finderApp();
  const bool custom = section_ == FinderSection::face && app && app->style.source() == ArtworkSource::custom;
  return {custom, section_ == FinderSection::motion && face().usesInstalledArtwork == true};
}

void FinderInspector::buildContent() {
  for (const auto& [section, tab] : tabs_) tab->setChecked(section == section_);
  if (content_ != nullptr) {
    // Must come before the deletion: a footer still inside the old content would be destroyed with
    // it.
    parkFooter();
    // Later: the control whose signal rebuilt the tab may still be running.
    scroll_->takeWidget()->deleteLater();
  }
  // These point into the old content, so they are cleared before refresh() or a lookup by title
  // can reach them.
  gallery_ = nullptr;
  shelf_ = nullptr;
  sliders_.clear();
  wells_.clear();
  motions_.clear();
  // Stored before the builders, which read it to pick their layout, and before the closing
  // refresh(), which would otherwise see a difference and rebuild without end.
  shape_ = contentShape();

  content_ = new QWidget;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(2, 0, 2, 6);
  column->setSpacing(12);
  const Binding<FinderFace> bound{[this] { return face(); }, [this](const FinderFace& face) { setFace(face); }};
  const auto galleryTab = [&](FacePart part) {
    gallery_ = new FinderGallery(part, bound, audition_, still_, content_);
    column->addWidget(gallery_);
    column->addWidget(divider(content_));
  };
  switch (section_) {
    case FinderSection::face:
      buildFace(*column);
      break;
    case FinderSection::eyes:
      galleryTab(FacePart::eyes);
      // An unset colour shows the default without storing it; only a pick writes eyeColor.
      column->addWidget(addWell(
          QStringLiteral("Eye color"), [](const FinderFace& face) { return face.eyeColor.value_or(kDefaultEyeColor); },
          [](FinderFace& face, const GradientStop& stop) { face.eyeColor = stop; }));
      addSlider(*column, QStringLiteral("Eye size"), &FinderFace::eyeSize, 0.55, 1.65);
      addSlider(*column, QStringLiteral("Eye spacing"), &FinderFace::eyeSpacing, 0.64, 1.38);
      addSlider(*column, QStringLiteral("Eye height"), &FinderFace::eyeHeight, -7, 7);
      break;
    case FinderSection::nose:
      galleryTab(FacePart::nose);
      addSlider(*column, QStringLiteral("Nose length"), &FinderFace::noseLength, 0.3, 2);
      addSlider(*column, QStringLiteral("Nose width"), &FinderFace::noseWidth, 0.35, 1.9);
      break;
    case FinderSection::mouth:
      galleryTab(FacePart::mouth);
      addSlider(*column, QStringLiteral("Mouth width"), &FinderFace::mouthWidth, 0.38, 1.34);
      addSlider(*column, QStringLiteral("Mouth height"), &FinderFace::mouthHeight, -5, 5);
      addSlider(*column, QStringLiteral("Curvature"), &FinderFace::curve, -0.9, 1.45);
      break;
    case FinderSection::motion:
      buildMotion(*column);
      break;
    case FinderSection::style:
      if (footer_ != nullptr) {
        footer_->setParent(content_);
        column->addWidget(footer_);
        // Changing the parent hides a widget in Qt, so it has to be shown again.
        footer_->show();
      }
      break;
  }
  column->addStretch();
  scroll_->setWidget(content_);
  scroll_->verticalScrollBar()->setValue(0);
  refresh();
}

void FinderInspector::buildFace(QVBoxLayout& column) {
  shelf_ = new FinderCharacterShelf(model_, still_, content_);
  column.addWidget(shelf_);
  column.addWidget(divider(content_));
  // The button changes the artwork source; once the model reports that, refresh() sees the first
  // flag flip and rebuilds the tab with the wells and the padding slider.
  if (shape_.first) {
    auto* use = new QPushButton(QStringLiteral("Use Finder artwork to edit face colors and padding"), content_);
    connect(use, &QPushButton::clicked, this, [this] { model_.useFinderArtwork(); });
    column.addWidget(use, 0, Qt::AlignLeft);
    return;
  }
  auto* header = new QHBoxLayout;
  header->addWidget(headline(QStringLiteral("Face Colors"), content_));
  header->addStretch();
  auto* swap = new QPushButton(QStringLiteral("Swap"), content_);
  swap->setIcon(
      QIcon(symbolPixmap(ControlSymbol::swapArrows, palette().color(QPalette::ButtonText), 14, devicePixelRatioF())));
  swap->setToolTip(QStringLiteral("Swap the left and right face colors"));
  connect(swap, &QPushButton::clicked, this, [this] {
    FinderFace next = face();
    std::swap(next.left, next.right);
    setFace(next);
  });
  header->addWidget(swap);
  column.addLayout(header);
  auto* wells = new QHBoxLayout;
  wells->addWidget(addWell(
      QStringLiteral("Left half"), [](const FinderFace& face) { return face.left; },
      [](FinderFace& face, const GradientStop& stop) { face.left = stop; }));
  wells->addStretch();
  wells->addWidget(addWell(
      QStringLiteral("Right half"), [](const FinderFace& face) { return face.right; },
      [](FinderFace& face, const GradientStop& stop) { face.right = stop; }));
  column.addLayout(wells);
  addSlider(column, QStringLiteral("Face padding"), &FinderFace::padding, 0, 12);
}

void FinderInspector::buildMotion(QVBoxLayout& column) {
  if (shape_.second) {
    auto* start = new QPushButton(QStringLiteral("Start editing a live face"), content_);
    // Stores a default face, not the present one with its flag cleared, so earlier proportions and
    // colours are replaced.
    connect(start, &QPushButton::clicked, this, [this] { setFace(FinderFace()); });
    column.addWidget(start, 0, Qt::AlignLeft);
    return;
  }
  const auto row = [&](const QString& title, FinderPose pose, std::function<bool(const FinderFace&)> get,
                       std::function<void(FinderFace&, bool)> set) {
    auto* plate = new Plate(8, content_);
    auto* layout = new QHBoxLayout(plate);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(9);
    auto* picture = new QLabel(plate);
    picture->setFixedSize(kMotionPictureSide, kMotionPictureSide);
    picture->setScaledContents(true);
    layout->addWidget(picture);
    auto* label = new QLabel(title, plate);
    label->setFont(calloutFont(label->font()));
    layout->addWidget(label);
    layout->addStretch();
    auto* toggle = new QCheckBox(plate);
    toggle->setAccessibleName(title);
    // clicked is sent for the user's clicks but not for setChecked(), so refresh() can load the
    // switch without writing the face back.
    connect(toggle, &QCheckBox::clicked, this, [this, set](bool on) {
      FinderFace next = face();
      set(next, on);
      setFace(next);
    });
    layout->addWidget(toggle);
    column.addWidget(plate);
    motions_.push_back({toggle, picture, pose, std::move(get), std::move(set)});
  };
  row(
      QStringLiteral("Follow the pointer"), {.x = 1, .y = -0.25},
      [](const FinderFace& face) { return face.followsPointer; },
      [](FinderFace& face, bool on) { face.followsPointer = on; });
  row(
      QStringLiteral("Blink occasionally"), {.closed = 1}, [](const FinderFace& face) { return face.blinks; },
      [](FinderFace& face, bool on) { face.blinks = on; });
  row(
      QStringLiteral("Idle glances and smiles"), {.x = -0.4, .lift = 1},
      [](const FinderFace& face) { return face.idles; }, [](FinderFace& face, bool on) { face.idles = on; });
  // A face that never stored this choice counts as on; the first click stores an explicit value.
  row(
      QStringLiteral("Concentrate during copies"), {.x = -0.24, .y = 0.48, .concentrating = true},
      [](const FinderFace& face) { return face.reactsToCopy.value_or(true); },
      [](FinderFace& face, bool on) { face.reactsToCopy = on; });
}

// Ties a slider of whole steps from 0 to 1000 to one field of the face. For eye size, 0.55 to
// 1.65, step 500 stores 0.55 + 1.1 * 500 / 1000 = 1.1. The maximum must exceed the minimum, as
// refresh() divides by their difference.
void FinderInspector::addSlider(QVBoxLayout& column, const QString& title, double FinderFace::*field, double minimum,
                                double maximum) {
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  auto* label = new QLabel(title, content_);
  label->setFont(calloutFont(label->font()));
  label->setFixedWidth(kSliderTitleWidth);
  auto* slider = new QSlider(Qt::Horizontal, content_);
  slider->setAccessibleName(title);
  slider->setRange(0, kSliderSteps);
  label->setBuddy(slider);
  row->addWidget(label);
  row->addWidget(slider, 1);
  column.addLayout(row);
  connect(slider, &QSlider::valueChanged, this, [this, field, minimum, maximum](int value) {
    FinderFace next = face();
    next.*field = minimum + (maximum - minimum) * value / kSliderSteps;
    setFace(next);
  });
  sliders_.push_back({slider, field, minimum, maximum});
}

// The caller places the returned well in a layout. The two functions are its link to the face: get
// supplies the colour in refresh(), and set puts a picked one into a copy of the face.
ColorWell* FinderInspector::addWell(const QString& title, std::function<GradientStop(const FinderFace&)> get,
                                    std::function<void(FinderFace&, const GradientStop&)> set) {
  auto* well = new ColorWell(title, content_);
  // The well reports only colours it could express in sRGB, always opaque.
  connect(well, &ColorWell::picked, this, [this, set](const QColor& picked) {
    const auto [red, green, blue] = ColorWell::components(picked);
    FinderFace next = face();
    set(next, GradientStop{red, green, blue});
    setFace(next);
  });
  wells_.push_back({well, std::move(get), std::move(set)});
  return well;
}

void FinderInspector::refresh() {
  // A changed shape means the present controls are the wrong ones. buildContent() ends by calling
  // refresh() again, which then finds the shapes equal and continues below.
  if (contentShape() != shape_) {
    buildContent();
    return;
  }
  const FinderFace current = face();
  if (gallery_ != nullptr) gallery_->refresh();
  for (const SliderRow& row : sliders_) {
    // Showing the stored value is no change of it.
    const QSignalBlocker quiet(row.slider);
    // Reverses the slider's formula: eye height 0 in the range -7 to 7 gives 7 / 14 = 0.5 and so
    // step 500. A stored value outside the range rests at the nearer end and is not altered by
    // being shown.
    const double share = (current.*row.field - row.minimum) / (row.maximum - row.minimum);
    row.slider->setValue(static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * kSliderSteps)));
  }
  for (const WellRow& row : wells_) row.well->setColor(row.get(current).color());
  for (MotionRow& row : motions_) {
    row.toggle->setChecked(row.get(current));
    // The pictures show the stored face, never the audition.
    if (still_) row.picture->setPixmap(QPixmap::fromImage(still_(current, row.pose, kMotionStillSide)));
  }
}

QSlider* FinderInspector::slider(const QString& title) const {
  for (const SliderRow& row : sliders_) {
    if (row.slider->accessibleName() == title) return row.slider;
  }
  return nullptr;
}

ColorWell* FinderInspector::colorWell(const QString& title) const {
  for (const WellRow& row : wells_) {
    if (row.well->title() == title) return row.well;
  }
  return nullptr;
}

// Matches the accessible name given to the switch in buildMotion(), so it finds nothing while that
// tab shows its start button.
QCheckBox* FinderInspector::motionSwitch(const QString& title) const {
  for (const MotionRow& row : motions_) {
    if (row.toggle->accessibleName() == title) return row.toggle;
  }
  return nullptr;
}

// Clears the audition here so that hiding the pane under the pointer does not depend on a tile's
// leave event to end the preview.
void FinderInspector::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  audition_.set(std::nullopt);
}

}  // namespace kd
