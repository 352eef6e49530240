/*
 * Builds the card editor's widgets and keeps them in step with a CreationCardEditor. Control
 * changes go one way, into the editor's setters; the editor answers with its changed signal, and
 * render() reads the whole state back into the widgets. No choice is stored here, so the editor
 * stays the single source of truth. The same signal opens and closes the submission form, while a
 * separate one asks for the share menu. The widgets must exist before the first render(), which
 * the constructor therefore calls last.
 */
#include "sharing/views/CreationCardView.h"

#include "artwork/controls/ElidedText.h"
#include "artwork/controls/LabelText.h"
#include "artwork/controls/PaintPicker.h"
#include "artwork/controls/SegmentedPicker.h"
#include "artwork/controls/symbols/ControlSymbols.h"
#include "json/EnumCases.h"
#include "sharing/CardOutput.h"
#include "sharing/views/BackdropSwatch.h"
#include "sharing/views/CardPreviewPane.h"
#include "sharing/views/CardTexts.h"
#include "sharing/views/GallerySubmissionSheet.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kd::sharing {

namespace {

constexpr int kControlWidth = 190;

QFrame* divider(QFrame::Shape shape) {
  auto* line = new QFrame;
  line->setFrameShape(shape);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

QLabel* heading(const QString& text) {
  auto* label = new QLabel(text);
  label->setFont(headlineFont(label->font()));
  return label;
}

// A setting's row: its label on the left, the control on the right.
QWidget* settingRow(const QString& label, QWidget* control) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  auto* text = new QLabel(label);
  text->setFont(calloutFont(text->font()));
  text->setForegroundRole(QPalette::PlaceholderText);
  // Screen readers name a pop-up by its value; the label tells them which row it is.
  text->setBuddy(control);
  layout->addWidget(text);
  layout->addStretch();
  control->setFixedWidth(kControlWidth);
  control->setAccessibleName(label);
  layout->addWidget(control);
  return row;
}

// Selects the entry whose item data equals the value. A value that no entry carries gives index
// -1, which leaves the box without a selection.
template <class T>
void showChoice(QComboBox* box, T value) {
  // Without the blocker, showing the editor's state would fire currentIndexChanged and be written
  // back to the editor as if the user had chosen it.
  const QSignalBlocker quiet(box);
  box->setCurrentIndex(box->findData(static_cast<int>(value)));
}

}  // namespace

CreationCardView::CreationCardView(CreationCardEditor& editor, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), editor_(editor), dismiss_(std::move(dismiss)) {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  root->setSizeConstraint(QLayout::SetFixedSize);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(18, 18, 18, 18);
  // The card's width, not the name's, sets the sheet's: a long name ends in an ellipsis.
  title_ = new ElidedLabel;
  title_->setFont(titleFont(title_->font(), QFont::Bold));
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  header->addWidget(title_, 1);
  auto* done = new QPushButton("Done");
  done->setShortcut(Qt::Key_Escape);
  // The editor can be closed more than once on the way out: here, in the sheet's done() and in
  // hideEvent(). Its close() has to tolerate that.
  connect(done, &QPushButton::clicked, this, [this] {
    editor_.close();
    dismiss_();
  });
  header->addWidget(done);
  root->addLayout(header);
  root->addWidget(divider(QFrame::HLine));

  body_ = new QWidget;
  auto* body = new QHBoxLayout(body_);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  preview_ = new CardPreviewPane(editor_);
  body->addWidget(preview_);
  body->addWidget(divider(QFrame::VLine));
  body->addWidget(makeControls());
  root->addWidget(body_);
  root->addWidget(divider(QFrame::HLine));
  root->addWidget(makeFooter());

  // render() is connected first, so the widgets behind are up to date by the time
  // followSubmission() opens or closes the form.
  connect(&editor_, &CreationCardEditor::changed, this, &CreationCardView::render);
  connect(&editor_, &CreationCardEditor::changed, this, &CreationCardView::followSubmission);
  connect(&editor_, &CreationCardEditor::shareMenuRequested, this, &CreationCardView::openShareMenu);
  render();
}

QWidget* CreationCardView::makeControls() {
  auto* controls = new QWidget;
  // The height equals that of the preview pane beside it, 405, so the two halves of the body line
  // up; change them together.
  controls->setFixedSize(330, 405);
  auto* column = new QVBoxLayout(controls);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(13);
  column->setAlignment(Qt::AlignTop | Qt::AlignLeft);

  column->addWidget(heading("Canvas"));
  shape_ = new QComboBox;
  for (const auto& [aspect, label] : kCreationAspectCases) {
    shape_->addItem(QString::fromStdString(aspectItemLabel(aspect)), static_cast<int>(aspect));
  }
  column->addWidget(settingRow("Shape", shape_));
  // This must follow settingRow(), which has just set the accessible name to the row's label. The
  // tests look the box up by this longer name.
  shape_->setAccessibleName("Aspect ratio");
  size_ = new QComboBox;
  // The entries start without text because their labels depend on the chosen shape; render() fills
  // them in. The edge length travels as item data.
  for (const int edge : kCardEdges) size_->addItem({}, edge);
  column->addWidget(settingRow("Size", size_));
  size_->setAccessibleName("Output size");
  column->addWidget(divider(QFrame::HLine));

  column->addWidget(heading("Appearance"));
  layout_ =
      new SegmentedPicker({"Icon", "Before & After"}, "Layout", [this](int index) { editor_.setCompare(index == 1); });
  layoutRow_ = settingRow("Layout", layout_);
  column->addWidget(layoutRow_);
  auto* swatches = new QWidget;
  auto* swatchRow = new QHBoxLayout(swatches);
  swatchRow->setContentsMargins(0, 0, 0, 0);
  swatchRow->setSpacing(6);
  for (const auto& each : kCardBackdropCases) {
    const CardBackdrop backdrop = each.value;
    auto* swatch = new BackdropSwatch(backdrop);
    // The click also toggles the button itself, so the checked state is settled afterwards by
    // display() in render(), which compares each swatch with the editor's backdrop.
    connect(swatch, &QAbstractButton::clicked, this, [this, backdrop] { editor_.setBackdrop(backdrop); });
    swatches_.push_back(swatch);
    swatchRow->addWidget(swatch);
  }
  swatchRow->addStretch();
  column->addWidget(settingRow("Background", swatches));
  fill_ = new PaintPicker(
      "Custom gradient",
      {[this] { return editor_.tint(); }, [this](const AnimationTint& tint) { editor_.setTint(tint); }}, false);
  fillRow_ = settingRow("Gradient", fill_);
  column->addWidget(fillRow_);
  branding_ = new QComboBox;
  for (const auto& [brand, label] : kCreationBrandCases) {
    branding_->addItem(QString::fromUtf8(label), static_cast<int>(brand));
  }
  column->addWidget(settingRow("Branding", branding_));
  column->addWidget(divider(QFrame::HLine));
  format_ =
      new SegmentedPicker({"PNG", "Video (3 sec)"}, "Format", [this](int index) { editor_.setVideo(index == 1); });
  column->addWidget(settingRow("Format", format_));
  // Kept so that render() can hide this one segment when the creation offers no video, while PNG
  // stays.
  videoFormat_ = format_->segment(1);
  column->addStretch();

  // Connected after the boxes are filled: adding the first item to an empty box moves its index
  // from -1 to 0, and an earlier connection would overwrite the editor's saved choice with the
  // first entry.
  connect(shape_, &QComboBox::currentIndexChanged, this,
          [this] { editor_.setAspect(static_cast<CreationAspect>(shape_->currentData().toInt())); });
  connect(size_, &QComboBox::currentIndexChanged, this, [this] { editor_.setEdge(size_->currentData().toInt()); });
  connect(branding_, &QComboBox::currentIndexChanged, this,
          [this] { editor_.setBrand(static_cast<CreationBrand>(branding_->currentData().toInt())); });
  return controls;
}

QWidget* CreationCardView::makeFooter() {
  auto* footer = new QWidget;
  auto* row = new QHBoxLayout(footer);
  row->setContentsMargins(14, 14, 14, 14);
  progress_ = new QProgressBar;
  progress_->setRange(0, 1000);
  progress_->setFixedWidth(86);
  progress_->setTextVisible(false);
  cancel_ = new QPushButton("Cancel");
  error_ = errorLabel();
  submit_ = new QPushButton("Submit to Vitrinelle…");
  save_ = new QPushButton;
  share_ = new QPushButton("Share…");
  share_->setIcon(
      QIcon(symbolPixmap(ControlSymbol::arrowUp, palette().color(QPalette::ButtonText), 14, devicePixelRatioF())));
  share_->setDefault(true);
  for (QWidget* each : std::initializer_list<QWidget*>{progress_, cancel_, error_}) row->addWidget(each);
  row->addStretch();
  for (QWidget* each : std::initializer_list<QWidget*>{submit_, save_, share_}) row->addWidget(each);

  connect(cancel_, &QPushButton::clicked, this, [this] { editor_.cancelExport(); });
  connect(submit_, &QPushButton::clicked, this, [this] { editor_.prepareSubmission(); });
  connect(save_, &QPushButton::clicked, this, [this] { editor_.exportTo(ExportTarget::save); });
  connect(share_, &QPushButton::clicked, this, [this] { editor_.exportTo(ExportTarget::share); });
  return footer;
}

void CreationCardView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  editor_.setPreviewPresented(true);
}

// Covers the ways of closing that bypass Done: once the view is hidden, the editor is closed too.
void CreationCardView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  editor_.close();
}

// Brings every widget in line with the editor and may run at any time. An export counts as running
// while progress() holds a value, even 0. The body is then disabled as a whole, but the footer
// lies outside it, so Cancel stays usable while the other footer buttons are switched off one by
// one.
void CreationCardView::render() {
  title_->setText("Share " + QString::fromStdString(editor_.creation().name));
  const bool running = editor_.progress().has_value();
  body_->setEnabled(!running);

  showChoice(shape_, editor_.aspect());
  {
    // Each size is relabelled for the current shape: edge 1080 reads 1080 × 1080 px for a square
    // and 1080 × 1350 px for a portrait. The blocker keeps the selection below from returning as
    // an edit.
    const QSignalBlocker quiet(size_);
    for (int i = 0; i < size_->count(); ++i) {
      size_->setItemText(i, QString::fromStdString(outputSizeLabel(editor_.aspect(), size_->itemData(i).toInt())));
    }
    size_->setCurrentIndex(size_->findData(editor_.edge()));
  }
  showChoice(branding_, editor_.brand());
  layoutRow_->setVisible(editor_.showsLayout());
  layout_->setCurrent(editor_.compare() ? 1 : 0);
  for (BackdropSwatch* swatch : swatches_) swatch->display(editor_.tint(), swatch->backdrop() == editor_.backdrop());
  fillRow_->setVisible(editor_.showsCustomFill());
  fill_->refresh();
  videoFormat_->setVisible(editor_.offersVideo());
  format_->setCurrent(editor_.video() ? 1 : 0);

  progress_->setVisible(running);
  cancel_->setVisible(running);
  // The fraction is stretched to the bar's 0 to 1000 and cut, not rounded: 0.2567 shows as 256.
  if (running) progress_->setValue(static_cast<int>(*editor_.progress() * 1000));
  error_->setText(QString::fromStdString(editor_.error()));
  // An earlier failure stays out of sight while a new export runs, leaving its place to the
  // progress bar.
  error_->setVisible(!running && !editor_.error().empty());
  save_->setText(labelText(editor_.saveTitle()));
  for (QPushButton* each : {submit_, save_, share_}) each->setEnabled(!running);
}

// Compares the editor's submitting state with sheet_ and acts where they differ, so repeated
// changed signals neither open a second form nor close one twice.
void CreationCardView::followSubmission() {
  if (editor_.submitting() && sheet_ == nullptr) {
    sheet_ = new GallerySubmissionSheet(editor_, window());
    sheet_->open();
  } else if (!editor_.submitting() && sheet_ != nullptr) {
    sheet_->hide();
    // The change may come from a button on the form itself, so the form is deleted later, once its
    // handler has returned. Clearing sheet_ at once lets the next submission open a new form.
    sheet_->deleteLater();
    sheet_ = nullptr;
  }
}

void CreationCardView::openShareMenu() {
  if (shareMenu_ != nullptr) return;
  shareMenu_ = new QMenu(this);
  shareMenu_->setAttribute(Qt::WA_DeleteOnClose);
  // Shared by the action and dismissal handlers, which run after this function has returned, since
  // popup() does not wait.
  auto chosen = std::make_shared<bool>(false);
  for (const auto& each : platform::kFileShareServiceCases) {
    const platform::FileShareService service = each.value;
    shareMenu_->addAction(QString::fromUtf8(each.raw), this, [this, service, chosen] {
      *chosen = true;
      editor_.shareFile(service);
    });
  }
  // The menu hides before it runs the chosen action, so a dismissal is told apart late.
  connect(shareMenu_, &QMenu::aboutToHide, this, [this, chosen] {
    // The menu deletes itself on closing, so the pointer is dropped here, before it can dangle,
    // and another request can open a new menu.
    shareMenu_ = nullptr;
    QTimer::singleShot(0, this, [this, chosen] {
      if (!*chosen) editor_.closeShareMenu();
    });
  });
  shareMenu_->popup(share_->mapToGlobal(QPoint(0, share_->height())));
}

}  // namespace kd::sharing
