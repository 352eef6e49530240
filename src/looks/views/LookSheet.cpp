/*
 * Builds a dialog that goes from naming a look, to picking apps with a preview, to the results of
 * the batch run on them. No field holds the current stage: render() throws the content away and
 * rebuilds it from look_, batchID_ and the model's last batch. Actions change that state and
 * render again, as do the model's signals while a run is under way. Since rendering deletes the
 * widget that was clicked, handlers that lead to it are put off with a zero timer. A batch is
 * recorded before it is run, and its id then serves both retry and undo.
 */
#include "looks/views/LookSheet.h"

#include "artwork/controls/ControlFonts.h"
#include "artwork/controls/ElidedText.h"
#include "artwork/controls/LabelText.h"
#include "artwork/controls/ScrollWheelGuard.h"
#include "platform/FilePanels.h"
#include "platform/ResolvedPath.h"
#include "records/StandardPath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <ranges>

namespace kd {

namespace {

constexpr int kThumbnail = 58;
// Used both to work out how many columns fit and to shorten the names, so a change here affects
// the two together.
constexpr int kGridColumn = 170;

// The length is passed on because a string_view need not end in a null character.
QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

QLabel* label(const QString& value, QWidget* parent) {
  auto* made = new QLabel(value, parent);
  made->setWordWrap(true);
  return made;
}

// Scaled by 17/13, so a base size of 13 comes out as 17. Wrapping, which label() turns on, is
// turned off again.
QLabel* heading(const QString& value, QWidget* parent) {
  QLabel* made = label(value, parent);
  made->setFont(headlineFont(scaledFont(made->font(), 17.0 / 13.0)));
  made->setWordWrap(false);
  return made;
}

// Uses a palette role instead of a fixed color, so the text follows the current theme.
QLabel* secondary(const QString& value, QWidget* parent) {
  QLabel* made = label(value, parent);
  made->setForegroundRole(QPalette::PlaceholderText);
  return made;
}

// A null icon still gives an empty square of full size, so the row keeps its spacing.
QLabel* thumbnail(const QImage& icon, QWidget* parent) {
  auto* made = new QLabel(parent);
  made->setFixedSize(kThumbnail, kThumbnail);
  if (icon.isNull()) return made;
  // Scales to device pixels and then marks the image with the ratio: at a ratio of 2 it has up to
  // 116 pixels a side but is still laid out as 58. Without the mark it would be drawn too large.
  const qreal ratio = parent->devicePixelRatioF();
  QImage scaled = icon.scaled(QSize(kThumbnail, kThumbnail) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  scaled.setDevicePixelRatio(ratio);
  made->setPixmap(QPixmap::fromImage(scaled));
  return made;
}

// Shared by the tile's fixed width and the height computed for it; with different values, wrapped
// outcomes would be measured wrongly.
constexpr int kResultTileWidth = 136;

// A horizontal strip in a rounded, lightly filled box.
QScrollArea* strip(QWidget* row, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  // The style sheet below selects by this name, so its fill and rounded corners do not reach other
  // scroll areas.
  scroll->setObjectName("strip");
  // The scroll area takes ownership of the row. Callers must have filled it by now, because the
  // strip's height is fixed from the row's size as it stands.
  scroll->setWidget(row);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setStyleSheet(
      "QScrollArea#strip { background: palette(midlight); border-radius: 14px; }"
      "QScrollArea#strip > QWidget > QWidget { background: transparent; }");
  // Room below the row for the scroll bar, which would otherwise lie over the icons and
  // their labels.
  scroll->setFixedHeight(std::max(row->sizeHint().height(), row->minimumHeight()) +
                         scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  return scroll;
}

QHBoxLayout* buttonRow(QVBoxLayout* column) {
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  column->addLayout(row);
  return row;
}

QPushButton* button(const QString& title, QWidget* parent, QHBoxLayout* row) {
  auto* made = new QPushButton(labelText(title), parent);
  // Push buttons in a dialog are auto-default unless told otherwise, and Return would then press
  // the one with focus. This leaves Return to the button marked as default.
  made->setAutoDefault(false);
  row->addWidget(made);
  return made;
}

// One app gives "Apply to 1 App"; zero and larger counts take the plural, as in "Apply to 0 Apps".
QString appsTitle(const char* verb, std::size_t count) {
  return QString("%1 %2 %3").arg(verb).arg(count).arg(count == 1 ? "App" : "Apps");
}

// The application's name: the desktop entry's Name its record learnt (read for its
// preview, or configured), else the file's name without its extension.
QString appName(const QUrl& url, const std::map<QUrl, LocalApp>& previewed, const std::vector<LocalApp>& configured) {
  // An empty display name counts as not known, so the search moves on to the configured apps.
  if (const auto found = previewed.find(url); found != previewed.end() && !found->second.displayName.empty()) {
    return QString::fromStdString(found->second.displayName);
  }
  const auto known = std::ranges::find_if(configured, [&](const LocalApp& app) {
    return !app.displayName.empty() && app.url.matches(url, QUrl::StripTrailingSlash);
  });
  if (known != configured.end()) return QString::fromStdString(known->displayName);
  // cleanPath drops a final slash, without which the file name would be empty. completeBaseName
  // cuts at the last dot only, so "My.Tool.app/" becomes "My.Tool".
  return QFileInfo(QDir::cleanPath(url.toLocalFile())).completeBaseName();
}

// browse() compares the result by exact equality with the listed and selected URLs, so the path is
// resolved before the URL is made.
QUrl canonicalURL(const std::string& path) {
  return QUrl::fromLocalFile(platform::resolvedPath(QString::fromStdString(path)));
}

// True for outcomes whose tile shows the icon without the look. The others, waiting and pending
// ones included, show it with the look applied.
bool showsOwnIcon(LookOutcome outcome) {
  return outcome == LookOutcome::blocked || outcome == LookOutcome::failed || outcome == LookOutcome::restored ||
         outcome == LookOutcome::unchanged;
}

}  // namespace

// Ids come out in upper case, so neither can be mistaken for the lower-case "save" of a route that
// carries no look or batch.
std::string LookSheetRoute::id() const {
  if (const auto* look = std::get_if<SavedLook>(&payload)) return lookResultID(look->id);
  if (const auto* batch = std::get_if<LookBatch>(&payload)) return lookResultID(batch->id);
  return "save";
}

// The same text serves as route id and as the value kept in the defaults. Changing its form would
// break comparison with values stored earlier.
std::string lookResultID(const QUuid& batch) { return batch.toString(QUuid::WithoutBraces).toUpper().toStdString(); }

LookSheet::LookSheet(LooksModel& model, UserDefaults& defaults, platform::FilePanels& panels,
                     const LookSheetRoute& route, std::function<void()> dismiss, QWidget* parent)
    : QDialog(parent), model_(model), defaults_(defaults), panels_(panels), dismiss_(std::move(dismiss)) {
  setWindowModality(Qt::WindowModal);
  // A copy, so the motion picker changes the sheet's look and not the one in the route.
  if (const auto* look = std::get_if<SavedLook>(&route.payload)) look_ = *look;
  if (const auto* batch = std::get_if<LookBatch>(&route.payload)) {
    look_ = batch->look;
    batchID_ = batch->id;
  }
  // Has to exist before the first render, which adds the content to layout().
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The model signals during a run, so the results are rebuilt as items change and not only at the
  // end.
  connect(&model_, &LooksModel::lookBatchChanged, this, &LookSheet::render);
  connect(&model_, &LooksModel::editingAppearanceChanged, this, &LookSheet::render);
  render();
}

void LookSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The constructor has already rendered with no targets. They are read here, each time the sheet
  // is shown, and the render below fills the grid.
  urls_ = model_.lookTargets();
  // Applies to a sheet opened on an existing batch. A batch created in the sheet has its id stored
  // by apply().
  if (batchID_) defaults_.set(kOpenLookResultID, lookResultID(*batchID_));
  render();
}

// Escape, Cancel and Close all arrive here. While a batch runs the request is ignored; otherwise
// closing is left to the callback, and QDialog's own reject is not called.
void LookSheet::reject() {
  if (model_.lookBatchBusy()) return;
  dismiss_();
}

// Empty unless the model's last batch is the one this sheet belongs to. If another has been
// recorded since, render() falls back to the preview.
std::optional<LookBatch> LookSheet::result() const {
  std::optional<LookBatch> last = model_.lastLookBatch();
  if (!batchID_ || !last || last->id != *batchID_) return std::nullopt;
  return last;
}

QImage LookSheet::resultIcon(const LookBatchItem& item, const SavedLook& look) const {
  if (showsOwnIcon(item.outcome)) {
    // The file bytes kept from before the look take precedence. Failing those, the icon is drawn
    // from the target record, which the sheet stores without the look.
    if (item.previousFile) return QImage::fromData(item.previousFile->original);
    return model_.stillIcon(item.target);
  }
  // Reuses the image drawn when the app was ticked. A sheet opened on an existing batch has none,
  // so the code below draws it in the same way as toggle().
  if (const auto found = previews_.find(item.target.url); found != previews_.end()) return found->second;
  const std::optional<LookBatch> batch = result();
  // A batch without an appearance counts as light.
  const IconAppearance appearance = batch && batch->appearance ? *batch->appearance : IconAppearance::light;
  LocalApp app = item.target.resolved(appearance);
  app.style = look.applying(app.style);
  return model_.stillIcon(app);
}

// ---- Actions

void LookSheet::save() {
  // Return in the name field both clicks the default button and asks for a save: the
  // second would find the name just saved.
  if (look_) return;
  const SavedLook look = SavedLook::from(name_.trimmed().toStdString(), model_.style());
  // A refused name leaves look_ empty, so the form comes back with the message and the text
  // already typed.
  try {
    model_.saveLook(look);
  } catch (const std::exception& error) {
    message_ = QString::fromStdString(error.what());
    render();
    return;
  }
  const std::optional<LocalApp> source = model_.localApp();
  // Drawn once, here, for the strip of the preview. A sheet opened on an existing look does not
  // pass this point and shows no source icon.
  reference_ = source ? model_.stillIcon(*source) : QImage();
  // Setting look_ is what makes the next render show the preview instead of the form.
  look_ = look;
  message_.clear();
  render();
}

void LookSheet::toggle(const QUrl& url, const SavedLook& look) {
  if (std::ranges::find(selected_, url) != selected_.end()) {
    // Only the selection changes. The stored target and image stay, but the batch and the strip go
    // by selected_, and ticking the app again replaces both.
    std::erase(selected_, url);
    render();
    return;
  }
  // Compared as standard paths, so an app configured under another spelling of its URL is still
  // found and keeps its own record.
  const QString path = standardPath(url);
  const std::vector<LocalApp> apps = model_.localApps();
  const auto configured =
      std::ranges::find_if(apps, [&](const LocalApp& app) { return standardPath(app.url) == path; });
  LocalApp target;
  try {
    // A configured app brings its record with its present styles; one not yet configured is
    // captured from its bundle, which may throw.
    target = configured != apps.end() ? *configured : model_.captureApp(url);
  } catch (const std::exception& error) {
    message_ = QString::fromStdString(error.what());
    render();
    return;
  }
  // The look goes onto a resolved copy. The target itself has to stay without it, because that is
  // what the batch receives.
  LocalApp shown = target.resolved(model_.editingAppearance());
  shown.style = look.applying(shown.style);
  const QImage icon = model_.stillIcon(shown);
  // Without an image the app is not selected, so a batch holds only apps whose preview could be
  // drawn.
  if (icon.isNull()) {
    message_ = "Couldn’t preview this icon.";
    render();
    return;
  }
  // Nothing is stored until every step that can fail is past, so each selected URL has both an
  // image and a target.
  previews_[url] = icon;
  targets_[url] = std::move(target);
  selected_.push_back(url);
  message_.clear();
  render();
}

void LookSheet::browse(const SavedLook& look) {
  const std::vector<std::string> chosen = panels_.chooseFiles({.allowedTypes = {platform::FileType::applicationBundle},
                                                               .directory = model_.applicationsFolder(),
                                                               .allowsMultipleSelection = true});
  // A live profile is skipped with a message and the remaining choices still go through.
  // Cancelling gives an empty list and just renders again.
  for (const std::string& path : chosen) {
    const QUrl url = canonicalURL(path);
    if (model_.belongsToProfile(url)) {
      message_ = "Choose a custom app icon. Live profiles have their own editor.";
      continue;
    }
    if (std::ranges::find(urls_, url) == urls_.end()) urls_.push_back(url);
    // toggle() would untick an app that is already selected, so choosing it again must not reach
    // it.
    if (std::ranges::find(selected_, url) == selected_.end()) toggle(url, look);
  }
  render();
}

void LookSheet::apply(const SavedLook& look, bool undo) {
  if (model_.lookBatchBusy()) return;
  // Only the first apply builds a batch. Retry and undo come with batchID_ set and work on the
  // recorded batch, whatever look is passed in.
  if (!batchID_) {
    // The appearance is fixed in the record here, so switching the editor later does not change
    // what a retry applies to.
    LookBatch batch{.id = QUuid::createUuid(), .look = look, .appearance = model_.editingAppearance()};
    // Items follow the order in which the apps were ticked, not the order of the grid.
    for (const QUrl& url : selected_) {
      if (const auto target = targets_.find(url); target != targets_.end())
        batch.items.push_back({.target = target->second});
    }
    if (batch.items.empty()) return;
    try {
      // Recorded first because the run finds the batch by its id. If this throws, batchID_ stays
      // empty, the preview remains and the next click builds a new batch.
      model_.recordBatch(batch);
    } catch (const std::exception& error) {
      message_ = QString::fromStdString(error.what());
      render();
      return;
    }
    batchID_ = batch.id;
    defaults_.set(kOpenLookResultID, lookResultID(batch.id));
  }
  try {
    // After a failure batchID_ is kept, so the sheet shows the batch's results with the message,
    // and retry or undo use the same record.
    model_.runLookBatch(*batchID_, undo);
  } catch (const std::exception& error) {
    message_ = QString::fromStdString(error.what());
  }
  render();
}

// ---- The content

void LookSheet::render() {
  // Deletes at once, so render() must not be called directly from a signal of a widget inside the
  // content.
  delete content_;
  const std::optional<LookBatch> batch = result();
  // The look is tested first because both other pages read it without checking.
  if (!look_) {
    content_ = saveForm();
  } else if (batch) {
    content_ = results(*batch);
  } else {
    content_ = preview();
  }
  // The preview works out its grid columns from the same 570, so the two have to change together.
  setFixedWidth(look_ ? 570 : 380);
  layout()->addWidget(content_);
  // A child added to a window already on screen stays hidden until shown, and a hidden one would
  // not count in adjustSize() below.
  content_->show();
  // Disables the whole sheet during a run, so no button can start a second one or change the
  // selection.
  setEnabled(!model_.lookBatchBusy());
  adjustSize();
  // Like a sheet, it stays centred on its window as its content changes size.
  if (isVisible() && parentWidget() != nullptr) {
    // The frame includes the title bar, and move() places the frame's corner, so both sides of the
    // centring use frame sizes.
    QRect frame = frameGeometry();
    frame.moveCenter(parentWidget()->window()->frameGeometry().center());
    move(frame.topLeft());
  }
}

QWidget* LookSheet::saveForm() {
  auto* form = new QWidget(this);
  auto* column = new QVBoxLayout(form);
  column->setContentsMargins(22, 22, 22, 22);
  column->setSpacing(14);
  column->addWidget(heading("Save Look", form));
  // Filled from name_, so the typed text survives when the form is rebuilt after an error.
  auto* name = new QLineEdit(name_, form);
  name->setPlaceholderText("Look name");
  column->addWidget(name);
  const Style style = model_.style();
  if (style.iconShader) {
    column->addWidget(
        secondary(text(rawValue(style.iconShader->effect)) + " will use Automatic motion on the selected apps.", form));
  }
  // In replace mode the colors are matched to this one icon and do not travel with the look, so
  // the note says so.
  column->addWidget(secondary(style.currentTreatment().mode == ArtworkColorMode::replace
                                  ? "Color replacements belong to this icon. Each app keeps its own colors."
                                  : "Save this appearance for use on other apps.",
                              form));
  if (!message_.isEmpty()) column->addWidget(label(message_, form));
  QHBoxLayout* row = buttonRow(column);
  row->addStretch();
  QPushButton* cancel = button("Cancel", form, row);
  connect(cancel, &QPushButton::clicked, this, &LookSheet::reject);
  QPushButton* save = button("Save & Preview…", form, row);
  save->setDefault(true);
  save->setEnabled(!name_.trimmed().isEmpty());
  // Updates the button directly instead of rendering, which would replace the field while the user
  // types in it. With the form as context, the connection ends when the form is deleted.
  connect(name, &QLineEdit::textChanged, form, [this, save](const QString& value) {
    name_ = value;
    save->setEnabled(!name_.trimmed().isEmpty());
  });
  // click() does nothing on a disabled button, so Return with a blank name saves nothing.
  connect(name, &QLineEdit::returnPressed, save, &QPushButton::click);
  // Deferred: saving replaces this form, and the button with it.
  connect(save, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, &LookSheet::save); });
  // Put off until the form has been added to the sheet and shown. If the field is deleted first,
  // the timer goes with it.
  QTimer::singleShot(0, name, qOverload<>(&QWidget::setFocus));
  return form;
}

QWidget* LookSheet::preview() {
  auto* panel = new QWidget(this);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(22, 22, 22, 22);
  column->setSpacing(14);
  column->addWidget(heading(QString::fromStdString(look_->name), panel));
  if (look_->shader) {
    auto* picker = new QHBoxLayout;
    auto* title = new QLabel(text(rawValue(look_->shader->effect)) + " motion", panel);
    picker->addWidget(title);
    auto* motion = new QComboBox(panel);
    // Screen readers name a pop-up by its value; the label tells them which row it is.
    title->setBuddy(motion);
    // Items are added in the order of kShaderMotionCases, so the handler below can use the box's
    // index directly in that array.
    for (const EnumCase<ShaderMotion>& each : kShaderMotionCases) motion->addItem(text(each.raw));
    // Set before the signal is connected, so the initial choice does not write back to the look.
    motion->setCurrentText(text(rawValue(look_->shader->motion)));
    connect(motion, &QComboBox::currentIndexChanged, this, [this](int index) {
      // Changes the sheet's copy, which apply() then puts into the batch. The saved look in the
      // store is not rewritten here.
      if (look_ && look_->shader) look_->shader->motion = kShaderMotionCases[index].value;
    });
    picker->addWidget(motion);
    picker->addStretch();
    column->addLayout(picker);
  }
  column->addWidget(secondary("Choose apps to preview together. Each keeps its own artwork and emblem.", panel));
  QLabel* appearance = secondary(
      "For icons with separate appearances, this applies to " + text(rawValue(model_.editingAppearance())) + " only.",
      panel);
  appearance->setFont(captionFont(appearance->font()));
  column->addWidget(appearance);

  auto* row = new QWidget;
  auto* icons = new QHBoxLayout(row);
  icons->setContentsMargins(12, 0, 12, 0);
  icons->setSpacing(12);
  // Keeps the strip from shrinking when it holds only the line of text and no icons.
  row->setMinimumHeight(76);
  if (!reference_.isNull()) {
    QLabel* source = thumbnail(reference_, row);
    source->setToolTip("Source icon");
    source->setAccessibleName("Source icon");
    icons->addWidget(source);
    auto* divider = new QFrame(row);
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedHeight(42);
    icons->addWidget(divider);
  }
  const std::vector<LocalApp> configured = model_.localApps();
  if (selected_.empty()) icons->addWidget(secondary("Select apps below", row));
  for (const QUrl& url : selected_) {
    const auto found = previews_.find(url);
    if (found == previews_.end()) continue;
    QLabel* shown = thumbnail(found->second, row);
    shown->setAccessibleName(appName(url, targets_, configured));
    icons->addWidget(shown);
  }
  icons->addStretch();
  column->addWidget(strip(row, panel));

  auto* gridArea = new QScrollArea(panel);
  gridArea->setFixedHeight(185);
  gridArea->setWidgetResizable(true);
  guardScrollWheel(gridArea);
  auto* cells = new QWidget;
  auto* grid = new QGridLayout(cells);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setVerticalSpacing(10);
  // The width less both margins of 22 and the grid's own 8 is 518; divided by 170 that gives 3
  // columns. max() keeps the divisor below from ever being zero.
  const int columns = std::max(1, (570 - 2 * 22 - 8) / kGridColumn);
  int index = 0;
  for (const QUrl& url : urls_) {
    auto* box = new QCheckBox(cells);
    // Asked for at 48 and shown at 24, so it stays sharp on a display with a ratio of 2.
    const QImage icon = model_.appIcon(url, 48);
    if (!icon.isNull()) box->setIcon(QIcon(QPixmap::fromImage(icon)));
    box->setIconSize(QSize(24, 24));
    // A name longer than its column ends in an ellipsis, whole in its tooltip.
    const QString name = appName(url, targets_, configured);
    // Measured while the box has no text, so its size hint covers the tick and icon alone. With a
    // hint of 50, the name gets 170 - 8 - 50 = 112.
    const QString shown =
        box->fontMetrics().elidedText(name, Qt::ElideRight, kGridColumn - 8 - box->sizeHint().width());
    box->setText(labelText(shown));
    box->setAccessibleName(name);
    if (shown != name) box->setToolTip(name);
    // Setting the tick from code does not emit clicked, so rebuilding the grid does not toggle the
    // apps again.
    box->setChecked(std::ranges::find(selected_, url) != selected_.end());
    // The sheet decides, not the box: a failed preview leaves it unticked.
    connect(box, &QCheckBox::clicked, this, [this, url] {
      // toggle() renders and so deletes this box; the timer lets its click handler return first.
      // The URL is captured by value because the box and the loop variable are gone by then.
      QTimer::singleShot(0, this, [this, url] {
        if (look_) toggle(url, *look_);
      });
    });
    // Fills row by row: with 3 columns, index 4 goes to row 1, column 1.
    grid->addWidget(box, index / columns, index % columns, Qt::AlignLeft);
    ++index;
  }
  // The empty row after the last takes up the spare height, so a short list stays at the top.
  grid->setRowStretch(grid->rowCount(), 1);
  gridArea->setWidget(cells);
  column->addWidget(gridArea);

  if (!message_.isEmpty()) {
    QLabel* message = secondary(message_, panel);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(message);
  }
  QHBoxLayout* buttons = buttonRow(column);
  QPushButton* choose = button("Choose Apps…", panel, buttons);
  connect(choose, &QPushButton::clicked, this, [this] {
    QTimer::singleShot(0, this, [this] {
      if (look_) browse(*look_);
    });
  });
  // The title follows the selection at render time. The handler tests it again when it runs, and
  // one ticked app is enough to make it clear.
  QPushButton* all = button(selected_.empty() ? "Select All" : "Clear Selection", panel, buttons);
  connect(all, &QPushButton::clicked, this, [this] {
    QTimer::singleShot(0, this, [this] {
      if (!selected_.empty()) {
        selected_.clear();
        render();
        return;
      }
      // Goes through a copy, because each toggle renders the sheet while the loop is running. An
      // app that cannot be previewed stays unticked and the rest continue.
      const std::vector<QUrl> every = urls_;
      for (const QUrl& url : every) {
        if (look_) toggle(url, *look_);
      }
    });
  });
  buttons->addStretch();
  QPushButton* close = button("Close", panel, buttons);
  connect(close, &QPushButton::clicked, this, &LookSheet::reject);
  QPushButton* applyButton = button(appsTitle("Apply to", selected_.size()), panel, buttons);
  applyButton->setDefault(true);
  applyButton->setEnabled(!selected_.empty());
  connect(applyButton, &QPushButton::clicked, this, [this] {
    QTimer::singleShot(0, this, [this] {
      if (look_) apply(*look_, false);
    });
  });
  return panel;
}

QWidget* LookSheet::results(const LookBatch& batch) {
  auto* panel = new QWidget(this);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(22, 22, 22, 22);
  column->setSpacing(14);
  column->addWidget(heading(QString::fromStdString(look_->name), panel));

  auto* row = new QWidget;
  auto* tiles = new QHBoxLayout(row);
  // The side margins keep the first and last tiles off the rounded ends of the strip.
  tiles->setContentsMargins(8, 0, 8, 0);
  tiles->setSpacing(12);
  for (const LookBatchItem& item : batch.items) {
    auto* tile = new QWidget(row);
    tile->setFixedWidth(kResultTileWidth);
    auto* parts = new QVBoxLayout(tile);
    parts->setContentsMargins(0, 8, 0, 8);
    parts->setSpacing(4);
    const QImage icon = resultIcon(item, batch.look);
    // Without an icon the tile has just its name and outcome.
    if (!icon.isNull()) parts->addWidget(thumbnail(icon, tile), 0, Qt::AlignHCenter);
    auto* name = new ElidedLabel(QString::fromStdString(item.target.name()), tile);
    name->setAlignment(Qt::AlignHCenter);
    parts->addWidget(name);
    auto* outcome = new QLabel(text(rawValue(item.outcome)), tile);
    outcome->setFont(headlineFont(captionFont(outcome->font())));
    outcome->setWordWrap(true);
    outcome->setAlignment(Qt::AlignHCenter);
    parts->addWidget(outcome);
    tiles->addWidget(tile, 0, Qt::AlignTop);
    // A long name ends in an ellipsis, a long outcome wraps, and the strip is as tall as
    // its tallest tile.
    row->setMinimumHeight(std::max(row->minimumHeight(), tile->heightForWidth(kResultTileWidth)));
  }
  tiles->addStretch();
  column->addWidget(strip(row, panel));

  QStringList problems;
  for (const LookBatchItem& item : batch.items) {
    // Items waiting for a permission are left out of this list even when they have a detail; their
    // tile still shows the outcome.
    if (item.detail && !item.needsPermission) {
      problems << QString::fromStdString(item.target.name() + " · " + *item.detail);
    }
  }
  if (!problems.isEmpty()) {
    auto* area = new QScrollArea(panel);
    area->setObjectName("problems");
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    auto* lines = new QVBoxLayout(list);
    lines->setContentsMargins(0, 0, 0, 0);
    for (const QString& line : problems) lines->addWidget(label(line, list));
    area->setWidget(list);
    // A maximum, not a fixed height: a few problems take little room, and a long list scrolls
    // instead of stretching the sheet.
    area->setMaximumHeight(90);
    column->addWidget(area);
  }
  if (!message_.isEmpty()) column->addWidget(label(message_, panel));

  QHBoxLayout* buttons = buttonRow(column);
  // Takes canUndo or canRetry as a plain function, so the buttons are offered by the outcomes' own
  // rules.
  const auto count = [&batch](bool (*allows)(LookOutcome)) {
    return std::ranges::count_if(batch.items, [allows](const LookBatchItem& item) { return allows(item.outcome); });
  };
  if (count(canUndo) > 0) {
    QPushButton* undo = button(batch.undoStarted ? "Retry Undo" : "Undo Look", panel, buttons);
    // The look is copied because the batch is a local of render() and no longer exists when the
    // click arrives.
    connect(undo, &QPushButton::clicked, this,
            [this, look = batch.look] { QTimer::singleShot(0, this, [this, look] { apply(look, true); }); });
  }
  buttons->addStretch();
  QPushButton* close = button("Close", panel, buttons);
  connect(close, &QPushButton::clicked, this, &LookSheet::reject);
  // Once undo has started the store ignores an apply, so retry is no longer offered. The title
  // counts only retryable items, as in "Retry 2 Apps".
  if (const auto failed = static_cast<std::size_t>(count(canRetry)); !batch.undoStarted && failed > 0) {
    QPushButton* retry = button(appsTitle("Retry", failed), panel, buttons);
    connect(retry, &QPushButton::clicked, this,
            [this, look = batch.look] { QTimer::singleShot(0, this, [this, look] { apply(look, false); }); });
  }
  return panel;
}

}  // namespace kd
