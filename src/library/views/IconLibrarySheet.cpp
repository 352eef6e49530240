/*
 * Lays out the icon library dialog and keeps its widgets in step with an IconLibraryBrowser, which
 * holds the tab, query, selections and progress. Input handlers call that object, its changed
 * signal runs showState(), and showState() writes the state back into the widgets, comparing first
 * where a rebuild would be costly. The built-in library is a list view over LibraryIconModel,
 * while online results are hand-placed widgets made as they scroll into view. The browser must
 * exist before the tabs are built, and its open() waits for the first show event.
 */
#include "library/views/IconLibrarySheet.h"

#include "artwork/controls/ElidedText.h"
#include "artwork/controls/IconLibraryGlyph.h"
#include "artwork/controls/LabelText.h"
#include "artwork/controls/SegmentedPicker.h"
#include "artwork/import/ImportedImage.h"
#include "library/LibraryPicture.h"
#include "library/views/DiscoverIconSets.h"
#include "library/views/GridCellDelegate.h"
#include "library/views/MacIconPreview.h"
#include "library/views/PersonalIconsView.h"

#include <QAbstractListModel>
#include <QDesktopServices>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kd {

// The library grid's rows: the icons shown, their thumbnails read or fetched only for
// the cells the view paints.
class LibraryIconModel : public QAbstractListModel {
 public:
  // The list view's icon size uses the same value, so thumbnails are drawn at the size they were
  // made.
  static constexpr int kThumbnail = 68;

  // The browser and the network manager are kept by reference and must outlive the model.
  LibraryIconModel(const IconLibraryBrowser& state, QNetworkAccessManager& network, QObject* parent)
      : QAbstractListModel(parent), state_(state), network_(network) {}

  // A reset makes the view drop its selection and lay out anew, so showState() calls this only
  // when the ids differ. The picture cache survives it, and icons that come back need no second
  // load.
  void setIcons(std::vector<LibraryIcon> icons) {
    beginResetModel();
    icons_ = std::move(icons);
    endResetModel();
  }
  const std::vector<LibraryIcon>& icons() const { return icons_; }

  int rowCount(const QModelIndex& parent) const override {
    // The list is flat, so a valid parent has no rows beneath it.
    return parent.isValid() ? 0 : static_cast<int>(icons_.size());
  }

  // The text has two lines, the name and then the collection, or the designer when there is no
  // collection. Asking for the decoration is what starts the loading of a picture, so other code
  // should not request it for all rows.
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const LibraryIcon& icon = icons_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) {
      return QString::fromStdString(icon.name) + "\n" + QString::fromStdString(icon.collection.value_or(icon.designer));
    }
    if (role == Qt::DecorationRole) return thumbnail(icon);
    return {};
  }

 private:
  // A built-in icon's file, in the resources or on disk.
  static QString filePath(const QUrl& url) { return url.scheme() == "qrc" ? ":" + url.path() : url.toLocalFile(); }

  // The result is a full square whatever the artwork's shape, which keeps the icons and their
  // names aligned across cells.
  static QPixmap fitted(const QImage& image) {
    QPixmap picture(kThumbnail, kThumbnail);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (image.isNull()) {
      // Standing in while the artwork loads, or after it could not be had.
      painter.setPen(QPen(QColor(128, 128, 128), 1.5, Qt::DashLine));
      painter.drawRoundedRect(QRectF(18.5, 18.5, 31, 31), 7, 7);
      return picture;
    }
    // A picture of 100 by 50 becomes 68 by 34 and is drawn 17 pixels from the top. Small pictures
    // are enlarged in the same way.
    const QSize size = image.size().scaled(kThumbnail, kThumbnail, Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint((kThumbnail - size.width()) / 2, (kThumbnail - size.height()) / 2), size), image);
    return picture;
  }

  QPixmap thumbnail(const LibraryIcon& icon) const {
    const QString key = QString::fromStdString(icon.id);
    if (auto found = pictures_.constFind(key); found != pictures_.cend()) return *found;
    QImage image;
    if (icon.bundled()) {
      QFile file(filePath(icon.url(true, {}, state_.libraryFolder())));
      // At most kMaxImportedFileBytes are read, which bounds the memory one file can take.
      if (file.open(QIODevice::ReadOnly)) image = decodedPicture(file.read(kMaxImportedFileBytes));
    }
    if (image.isNull()) fetch(icon);
    pictures_.insert(key, fitted(image));
    return pictures_.value(key);
  }

  void fetch(const LibraryIcon& icon) const {
    const QUrl address = icon.url(false, state_.serviceHost(), state_.libraryFolder());
    // A picture may arrive after the sheet and its model are gone, so the callback checks this
    // pointer before touching anything.
    QPointer<const LibraryIconModel> self(this);
    const QString key = QString::fromStdString(icon.id);
    const auto show = [self, key](const QImage& image) {
      if (!self || image.isNull()) return;
      auto* model = const_cast<LibraryIconModel*>(self.data());
      model->pictures_.insert(key, fitted(image));
      // The rows are searched by id because the list may have been replaced while the picture was
      // on its way. If the icon is no longer listed, its picture still waits in the cache.
      for (std::size_t row = 0; row < model->icons_.size(); ++row) {
        if (QString::fromStdString(model->icons_[row].id) != key) continue;
        const QModelIndex index = model->index(static_cast<int>(row));
        // Naming the role tells the view that only the picture changed, not the text.
        emit model->dataChanged(index, index, {Qt::DecorationRole});
      }
    };
    if (address.scheme() == "qrc" || address.isLocalFile()) {
      QFile file(filePath(address));
      if (file.open(QIODevice::ReadOnly)) show(decodedPicture(file.read(kMaxImportedFileBytes)));
      return;
    }
    fetchLibraryPicture(network_, address, const_cast<LibraryIconModel*>(this), show);
  }

  const IconLibraryBrowser& state_;
  QNetworkAccessManager& network_;
  std::vector<LibraryIcon> icons_;
  mutable QHash<QString, QPixmap> pictures_;
};

namespace {

constexpr int kSheetWidth = 760;
constexpr int kSheetHeight = 630;
constexpr int kOnlineColumns = 5;
// The widest the app's own filter segment grows, about a third of the sheet.
constexpr int kForAppWidth = 260;
// All online rows have this height, so placeOnlineCells() finds the visible ones by plain
// division.
constexpr int kOnlineCellHeight = 124;
// Enough to scroll back over several screens of results without fetching their previews again.
constexpr qsizetype kKeptOnlineCells = 300;

QLabel* secondary(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setForegroundRole(QPalette::PlaceholderText);
  return label;
}

// Address and text are both escaped, since they can come from library data and the labels read
// markup. A text such as "A & B" becomes "A &amp; B" and shows as written.
QString link(const QUrl& url, const QString& text) {
  return "<a href=\"" + url.toString(QUrl::FullyEncoded).toHtmlEscaped() + "\">" + text.toHtmlEscaped() + "</a>";
}

// QLabel emits linkActivated only while it does not open links itself, hence the setting below.
// The label reads rich text, so plain text given to it must be escaped first.
QLabel* linkLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::RichText);
  label->setOpenExternalLinks(false);
  QObject::connect(label, &QLabel::linkActivated, label,
                   [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); });
  return label;
}

QWidget* divider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

QSize IconLibrarySheet::sheetSize(const QScreen* screen) {
  // Without a screen to measure, the full size is used.
  return screen ? sheetSize(screen->availableGeometry().height()) : QSize(kSheetWidth, kSheetHeight);
}

QSize IconLibrarySheet::sheetSize(int visibleHeight) {
  // Leaves 90 pixels of the visible height free: 700 gives a sheet 610 high, and from 720 on it
  // stays at 630.
  return {kSheetWidth, std::min(kSheetHeight, visibleHeight - 90)};
}

IconLibrarySheet::IconLibrarySheet(const QString& appName, std::vector<std::string> appTags, Parts parts,
                                   const IconLibraryBrowser::Use& use, QWidget* parent)
    : QDialog(parent), parts_(std::move(parts)) {
  setWindowTitle("Icon Library");
  setWindowModality(Qt::WindowModal);
  setFixedSize(sheetSize(parent ? parent->screen() : screen()));
  // Must come before the tabs are made, because the grid model takes a reference to it. The
  // callback ends the dialog through done(), which does not pass the check in reject().
  state_ = std::make_unique<IconLibraryBrowser>(appName, std::move(appTags), parts_.services, use,
                                                [this] { done(QDialog::Accepted); });

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(22, 22, 22, 22);
  column->setSpacing(12);
  column->addWidget(makeHeader());
  column->addWidget(divider(this));
  // showState() picks pages by number, so the order here is fixed: icons 0, featured sets 1, own
  // icons 2.
  pages_ = new QStackedWidget(this);
  pages_->addWidget(makeIconsTab());
  discover_ = new DiscoverIconSets(parts_.sets, parts_.pictures, this);
  pages_->addWidget(discover_);
  // Made without a parent, as adding it to the pages gives it one. An icon chosen there goes to
  // finish() together with its PNG data.
  myIcons_ =
      new PersonalIconsView(parts_.services.store, parts_.panels,
                            [this](const LibraryIcon& icon, const QByteArray& png) { state_->finish(icon, png); });
  pages_->addWidget(myIcons_);
  column->addWidget(pages_, 1);

  connect(state_.get(), &IconLibraryBrowser::changed, this, [this] { showState(); });
  // The signal reports changes only, so the starting state is written out once by hand.
  showState();
}

IconLibrarySheet::~IconLibrarySheet() = default;

QAbstractButton* IconLibrarySheet::tabButton(const QString& tab) const { return tabs_->segment(tab); }

// The Escape key and the window's close button both end up here, so neither can close the sheet
// while a download or a save is running.
void IconLibrarySheet::reject() {
  if (state_->loading() || state_->saving()) return;
  QDialog::reject();
}

bool IconLibrarySheet::eventFilter(QObject* watched, QEvent* event) {
  // A resize changes the column width and a move changes which rows are in view, so both place the
  // cells again. The event still goes on to the base class.
  if (watched == onlineGrid_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
    placeOnlineCells();
  }
  return QDialog::eventFilter(watched, event);
}

void IconLibrarySheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog gets a show event each time it is shown again, and open() must run for the first one
  // only.
  if (opened_) return;
  opened_ = true;
  state_->open();
}

// The title row and the tabs share one grid cell, one over the other. That centres the tabs on the
// whole header, however wide the title and the button are.
QWidget* IconLibrarySheet::makeHeader() {
  auto* header = new QWidget(this);
  auto* layers = new QGridLayout(header);
  layers->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  auto* glyph = new IconLibraryGlyph(header);
  glyph->setFixedSize(27, 27);
  auto* title = new QLabel("Icon Library", header);
  QFont bold = title->font();
  bold.setPointSizeF(bold.pointSizeF() * 1.35);
  bold.setBold(true);
  title->setFont(bold);
  row->addWidget(glyph);
  row->addWidget(title);
  row->addStretch();
  done_ = new QPushButton("Done", header);
  // Otherwise the dialog could make this its default button, and Enter in the search field would
  // press it. The other push buttons set here are treated alike.
  done_->setAutoDefault(false);
  connect(done_, &QPushButton::clicked, this, [this] { state_->close(); });
  row->addWidget(done_);
  layers->addLayout(row, 0, 0);

  const std::vector<QString> tabs = {kIconsTab, kDiscoverSetsTab, kMyIconsTab};
  // The callback keeps a copy of the tab names and passes the name, not the index, to the browser.
  tabs_ = new SegmentedPicker(
      tabs, "Library section", [this, tabs](int index) { state_->setTab(tabs[index]); }, header,
      SegmentedPicker::Look::pushButtons);
  layers->addWidget(tabs_, 0, 0, Qt::AlignCenter);
  return header;
}

// Called twice, once under the results and once on the empty page. Both copies are recorded in
// searchControls_, and showState() updates them together, so they agree whichever page is visible.
QWidget* IconLibrarySheet::makeSearchControl(QVBoxLayout* into) {
  auto* control = new QWidget(this);
  auto* stack = new QVBoxLayout(control);
  stack->setContentsMargins(0, 0, 0, 0);
  auto* button = new ElidedButton(QString(), control);
  auto* busy = new QProgressBar(control);
  // A range of zero to zero makes the bar show activity without a percentage.
  busy->setRange(0, 0);
  busy->setMaximumWidth(80);
  busy->setTextVisible(false);
  // showState() finds the bar by this name, starting from the button's parent. Renaming it or
  // moving the button to another parent would break that lookup.
  busy->setObjectName("searching");
  auto* error = secondary(control);
  error->setWordWrap(true);
  // Across the whole width, so that its lines get the height they wrap to.
  error->setAlignment(Qt::AlignHCenter);
  stack->addWidget(button, 0, Qt::AlignHCenter);
  stack->addWidget(busy, 0, Qt::AlignHCenter);
  stack->addWidget(error);
  connect(button, &QPushButton::clicked, this, [this] { state_->searchOnline(); });
  searchControls_.emplace_back(button, error);
  into->addWidget(control);
  return control;
}

// Creates the widgets that showState() writes to, so it has to run before the first call of that
// method. Visibility and most texts are left to showState().
QWidget* IconLibrarySheet::makeIconsTab() {
  auto* tab = new QWidget(this);
  auto* column = new QVBoxLayout(tab);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  auto* toolbar = new QHBoxLayout;
  // The app's segment keeps a width of its own: a long name ends in an ellipsis, whole in
  // its tooltip and for assistive tools.
  const QString forApp = "For " + state_->appName();
  filter_ = new SegmentedPicker(
      {fontMetrics().elidedText(forApp, Qt::ElideRight, kForAppWidth), QStringLiteral("All icons")}, "Icons",
      [this](int index) { state_->setSuggested(index == 0); }, tab, SegmentedPicker::Look::pushButtons);
  filter_->segment(0)->setAccessibleName(forApp);
  // The tooltip is set only when the segment's text really was shortened. A name that fits gets
  // none.
  if (filter_->segment(0)->text() != labelText(forApp)) filter_->segment(0)->setToolTip(forApp);
  toolbar->addWidget(filter_);
  toolbar->addStretch();
  auto* field = new QWidget(tab);
  field->setFixedWidth(200);
  auto* fieldRow = new QHBoxLayout(field);
  fieldRow->setContentsMargins(0, 0, 0, 0);
  fieldRow->setSpacing(6);
  search_ = new QLineEdit(field);
  search_->setPlaceholderText("Search this library");
  clear_ = new QToolButton(field);
  clear_->setText("✕");
  clear_->setAccessibleName("Clear search");
  clear_->setAutoRaise(true);
  fieldRow->addWidget(search_, 1);
  fieldRow->addWidget(clear_);
  toolbar->addWidget(field);
  column->addLayout(toolbar);
  // textEdited reports typing only. The setText() call in showState() therefore does not come back
  // here as a new query.
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) { state_->setQuery(text); });
  connect(clear_, &QToolButton::clicked, this, [this] { state_->clearSearch(); });

  content_ = new QStackedWidget(tab);
  auto* scroll = new QScrollArea(content_);
  scroll_ = scroll;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // A bar that is always there keeps the viewport's width the same whether or not the content
  // overflows, so the number of columns does not jump.
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Scrolling, and the view taking its size, bring cells into view.
  connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeOnlineCells(); });
  auto* inner = new QWidget;
  auto* grids = new QVBoxLayout(inner);
  grids->setSpacing(12);
  libraryGrid_ = new QListView(inner);
  // Takes the browser by reference, which is why the constructor makes that object first.
  libraryModel_ = new LibraryIconModel(*state_, parts_.services.service.network, this);
  libraryGrid_->setModel(libraryModel_);
  libraryGrid_->setViewMode(QListView::IconMode);
  libraryGrid_->setResizeMode(QListView::Adjust);
  libraryGrid_->setMovement(QListView::Static);
  libraryGrid_->setUniformItemSizes(true);
  libraryGrid_->setGridSize(QSize(122, 118));
  // Names wrap within the cell instead of being cut at the width of the first one.
  libraryGrid_->setWordWrap(true);
  libraryGrid_->setItemDelegate(new GridCellDelegate(libraryGrid_->gridSize(), libraryGrid_));
  libraryGrid_->setIconSize(QSize(LibraryIconModel::kThumbnail, LibraryIconModel::kThumbnail));
  // fitGrid() makes the list tall enough for all its rows, so the outer scroll area does the
  // scrolling for both grids.
  libraryGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  libraryGrid_->setFrameShape(QFrame::NoFrame);
  libraryGrid_->setContextMenuPolicy(Qt::NoContextMenu);
  connect(libraryGrid_, &QListView::clicked, this, [this](const QModelIndex& index) {
    // The view shows the model unsorted and unfiltered, so the row is also the index into icons().
    state_->selectLibraryIcon(libraryModel_->icons()[static_cast<std::size_t>(index.row())]);
  });
  grids->addWidget(libraryGrid_);
  onlineHeader_ = linkLabel(inner);
  grids->addWidget(onlineHeader_);
  onlineGrid_ = new QWidget(inner);
  // The grid has no layout, so its height is set by hand. It takes no space until rebuildOnline()
  // has results.
  onlineGrid_->setFixedHeight(0);
  // Sends the grid's move and resize events to eventFilter(), which places the cells.
  onlineGrid_->installEventFilter(this);
  grids->addWidget(onlineGrid_);
  makeSearchControl(grids);
  grids->addStretch();
  scroll->setWidget(inner);
  content_->addWidget(scroll);

  auto* empty = new QWidget(content_);
  auto* emptyColumn = new QVBoxLayout(empty);
  emptyColumn->setSpacing(14);
  emptyColumn->addStretch();
  emptyTitle_ = new ElidedLabel(QString(), empty);
  QFont titleFont = emptyTitle_->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
  titleFont.setWeight(QFont::DemiBold);
  emptyTitle_->setFont(titleFont);
  emptyTitle_->setAlignment(Qt::AlignCenter);
  emptyColumn->addWidget(emptyTitle_);
  makeSearchControl(emptyColumn);
  emptyColumn->addStretch();
  // Page 1 of content_, shown when neither the library nor the online search has anything to list.
  content_->addWidget(empty);
  column->addWidget(content_, 1);

  // The online detail bar.
  onlineBar_ = new QWidget(tab);
  auto* onlineRow = new QHBoxLayout(onlineBar_);
  onlineRow->setContentsMargins(0, 6, 0, 0);
  onlineRow->setSpacing(12);
  auto* onlineText = new QVBoxLayout;
  onlineText->setSpacing(3);
  onlineName_ = new QLabel(onlineBar_);
  // The name comes from the online result and must show as written, markup characters included.
  onlineName_->setTextFormat(Qt::PlainText);
  onlineByline_ = linkLabel(onlineBar_);
  onlineUploader_ = linkLabel(onlineBar_);
  auto* terms = linkLabel(onlineBar_);
  terms->setText(link(kMacIconsTerms, "macOSicons · Keep attribution. Resale prohibited."));
  for (QLabel* label : {onlineName_, onlineByline_, onlineUploader_, terms}) onlineText->addWidget(label);
  onlineRow->addLayout(onlineText, 1);
  save_ = new QPushButton(onlineBar_);
  save_->setAutoDefault(false);
  onlineUse_ = new QPushButton(onlineBar_);
  onlineUse_->setAutoDefault(false);
  onlineRow->addWidget(save_);
  onlineRow->addWidget(onlineUse_);
  connect(save_, &QPushButton::clicked, this, [this] {
    // The selection is asked for at the click and not stored with the button, so the action
    // applies to the result selected at that moment. With none selected the click does nothing.
    // The other buttons of the two bars work alike.
    if (auto result = state_->shownOnlineSelection()) state_->saveOnlineResult(*result);
  });
  connect(onlineUse_, &QPushButton::clicked, this, [this] {
    if (auto result = state_->shownOnlineSelection()) state_->useOnlineResult(*result);
  });
  column->addWidget(onlineBar_);

  // The library detail bar.
  libraryBar_ = new QWidget(tab);
  auto* libraryRow = new QHBoxLayout(libraryBar_);
  libraryRow->setContentsMargins(0, 6, 0, 0);
  auto* libraryText = new QVBoxLayout;
  libraryTitle_ = new QLabel(libraryBar_);
  libraryTitle_->setTextFormat(Qt::PlainText);
  QFont strong = libraryTitle_->font();
  strong.setBold(true);
  libraryTitle_->setFont(strong);
  libraryDesigner_ = linkLabel(libraryBar_);
  libraryText->addWidget(libraryTitle_);
  libraryText->addWidget(libraryDesigner_);
  libraryRow->addLayout(libraryText, 1);
  // A push button leaves room for its menu's arrow beside the ellipsis.
  auto* more = new QPushButton("…", libraryBar_);
  more->setAutoDefault(false);
  auto* menu = new QMenu(more);
  menu->addAction("Request removal…", this, [this] {
    if (auto icon = state_->shownSelection()) state_->requestRemoval(*icon);
  });
  more->setMenu(menu);
  libraryUse_ = new QPushButton("Use icon", libraryBar_);
  libraryUse_->setAutoDefault(false);
  connect(libraryUse_, &QPushButton::clicked, this, [this] {
    if (auto icon = state_->shownSelection()) state_->choose(*icon);
  });
  libraryRow->addWidget(more);
  libraryRow->addWidget(libraryUse_);
  column->addWidget(libraryBar_);

  // "My submissions".
  receiptsToggle_ = new QToolButton(tab);
  receiptsToggle_->setText("My submissions");
  receiptsToggle_->setCheckable(true);
  receiptsToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  receiptsToggle_->setArrowType(Qt::RightArrow);
  receiptsToggle_->setAutoRaise(true);
  // The toggle only reports to the browser. The arrow and the list follow when showState() runs.
  connect(receiptsToggle_, &QToolButton::toggled, this, [this](bool open) { state_->setShowReceipts(open); });
  column->addWidget(receiptsToggle_);
  receiptsBox_ = new QScrollArea(tab);
  auto* receiptsScroll = static_cast<QScrollArea*>(receiptsBox_);
  receiptsScroll->setMaximumHeight(70);
  receiptsScroll->setWidgetResizable(true);
  receiptsScroll->setFrameShape(QFrame::NoFrame);
  // Has no parent here because the scroll area takes ownership in setWidget().
  receiptLines_ = new QLabel;
  receiptLines_->setTextFormat(Qt::PlainText);
  receiptLines_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  receiptsScroll->setWidget(receiptLines_);
  column->addWidget(receiptsBox_);

  message_ = secondary(tab);
  message_->setWordWrap(true);
  column->addWidget(message_);
  return tab;
}

// Works out the list's height from its width. Run it after the icons change, since the list does
// not scroll by itself and rows beyond its height would be cut off.
void IconLibrarySheet::fitGrid() {
  // The grid grows with its rows; the surrounding view scrolls.
  const int perRow = std::max(1, libraryGrid_->viewport()->width() / libraryGrid_->gridSize().width());
  // Rounds up: 12 icons in 5 columns give (12 + 4) / 5 = 3 rows, and a height of 3 * 118 + 4 =
  // 358.
  const int rows = (libraryModel_->rowCount({}) + perRow - 1) / perRow;
  libraryGrid_->setFixedHeight(rows * libraryGrid_->gridSize().height() + 4);
}

void IconLibrarySheet::rebuildOnline() {
  std::vector<MacIconResult> shown = state_->onlineShown();
  const auto sameArtwork = [](const MacIconResult& a, const MacIconResult& b) { return a.artwork == b.artwork; };
  // Results are the same when their artwork addresses match in the same order. Leaving early
  // matters because showState() calls this on every change, most of which do not concern the
  // results.
  if (std::ranges::equal(shown, onlineShown_, sameArtwork)) return;
  onlineShown_ = std::move(shown);
  // Rounds up to whole rows, so 11 results take 3 rows and 372 pixels.
  const int rows = (static_cast<int>(onlineShown_.size()) + kOnlineColumns - 1) / kOnlineColumns;
  onlineGrid_->setFixedHeight(rows * kOnlineCellHeight);
  // Once the layouts have placed the grid anew, so no cell is made for a passing position.
  QMetaObject::invokeMethod(this, &IconLibrarySheet::placeOnlineCells, Qt::QueuedConnection);
}

// Returns the widget for a result, making it on first use. Cells are stored by artwork address, so
// a result that returns in a later search gets its old cell with the preview already in it.
QWidget* IconLibrarySheet::onlineCell(const MacIconResult& result) {
  // Creates an empty entry when there is none. The reference stays good only until the next
  // insertion into the hash, so nothing may be added before the widget is stored.
  OnlineCell& kept = onlineCells_[result.artwork];
  // Marks the cell as used in the present round, which keeps placeOnlineCells() from hiding it and
  // dates it for later removal.
  kept.placed = placings_;
  if (kept.widget) return kept.widget;
  auto* cell = new QWidget(onlineGrid_);
  auto* stack = new QVBoxLayout(cell);
  stack->setContentsMargins(6, 6, 6, 6);
  // The result is copied into the callback, since the cell can outlast the list in onlineShown_
  // that it came from.
  const auto select = [this, result] { state_->selectOnlineResult(result); };
  stack->addWidget(new MacIconPreview(result, 68, select, parts_.pictures, parts_.services.service.timeScale, cell), 0,
                   Qt::AlignHCenter);
  auto* label = new QPushButton(labelText(result.name + "\n" + result.byline()), cell);
  label->setFlat(true);
  label->setAutoDefault(false);
  connect(label, &QPushButton::clicked, this, select);
  stack->addWidget(label);
  kept.widget = cell;
  return cell;
}

// Gives cells to the visible rows, hides the rest and deletes the longest unused ones above the
// limit. It runs on scrolling, on moves and resizes of the grid and after new results, so repeated
// calls must be cheap, and existing cells are only moved.
void IconLibrarySheet::placeOnlineCells() {
  // Each run gets a new number. A cell with an older number was not placed this time, and the
  // number tells when it last was.
  ++placings_;
  // The part of the grid the scrolling view shows, in the grid's own coordinates.
  const QRect inView(onlineGrid_->mapFrom(scroll_->viewport(), QPoint(0, 0)), scroll_->viewport()->size());
  const int width = std::max(1, onlineGrid_->width() / kOnlineColumns);
  const int count = static_cast<int>(onlineShown_.size());
  // With the view's top at 300 and a height of 400, the rows run from 300 / 124 = 2 to 699 / 124 =
  // 5, so first is 10 and last is 30, or the count if smaller. A grid that starts below the view's
  // top gives a negative top, which is raised to 0.
  const int first = std::max(0, inView.top() / kOnlineCellHeight) * kOnlineColumns;
  const int last = std::min(count, (inView.bottom() / kOnlineCellHeight + 1) * kOnlineColumns);
  // An empty view, as before the first layout, places nothing.
  for (int i = first; i < last && !inView.isEmpty(); ++i) {
    QWidget* cell = onlineCell(onlineShown_[static_cast<std::size_t>(i)]);
    // Index 7 goes to column 2 of row 1.
    cell->setGeometry((i % kOnlineColumns) * width, (i / kOnlineColumns) * kOnlineCellHeight, width, kOnlineCellHeight);
    // Needed for new cells too, because a child added to a visible parent stays hidden until it is
    // shown.
    cell->show();
  }
  std::vector<std::pair<std::uint64_t, QUrl>> hidden;
  for (auto kept = onlineCells_.cbegin(); kept != onlineCells_.cend(); ++kept) {
    if (kept->placed == placings_) continue;
    kept->widget->hide();
    hidden.emplace_back(kept->placed, kept.key());
  }
  // A long session of searches would otherwise keep every cell it ever showed.
  if (onlineCells_.size() <= kKeptOnlineCells) return;
  // Only hidden cells can go, never one just placed. With 310 cells of which 15 are placed, 295
  // are hidden and 10 are deleted.
  const auto dropped = std::min(hidden.size(), static_cast<std::size_t>(onlineCells_.size() - kKeptOnlineCells));
  // Moves the cells with the lowest numbers to the front without sorting the whole list. Their
  // order among themselves does not matter, as all of them go.
  std::ranges::nth_element(hidden, hidden.begin() + static_cast<std::ptrdiff_t>(dropped), {},
                           [](const auto& h) { return h.first; });
  // take() removes the entry before its widget is deleted, so the hash holds no dangling pointer.
  for (std::size_t i = 0; i < dropped; ++i) delete onlineCells_.take(hidden[i].second).widget;
}

// Writes the browser's whole state into the widgets. It runs on every change, whatever its cause,
// so each step must be harmless to repeat. A new piece of state needs its line here to become
// visible.
void IconLibrarySheet::showState() {
  IconLibraryBrowser& s = *state_;
  if (QAbstractButton* tab = tabs_->segment(s.tab())) tab->setChecked(true);
  pages_->setCurrentIndex(s.tab() == kDiscoverSetsTab ? 1 : s.tab() == kMyIconsTab ? 2 : 0);
  filter_->setCurrent(s.suggested() ? 0 : 1);
  // Setting the text moves the cursor to the end, which would disturb typing in the middle of a
  // word, so it happens only when the query was changed elsewhere.
  if (search_->text() != s.query()) search_->setText(s.query());
  clear_->setVisible(!s.query().isEmpty());

  const std::vector<LibraryIcon> shown = s.shown();
  std::vector<std::string> ids;
  ids.reserve(shown.size());
  for (const LibraryIcon& icon : shown) ids.push_back(icon.id);
  std::vector<std::string> current;
  for (const LibraryIcon& icon : libraryModel_->icons()) current.push_back(icon.id);
  // Only the ids and their order are compared. Resetting the model on every change would lose the
  // list's selection.
  if (ids != current) libraryModel_->setIcons(shown);
  fitGrid();
  // Must come before the count is read, because it refreshes onlineShown_.
  rebuildOnline();
  const std::size_t onlineCount = onlineShown_.size();
  onlineHeader_->setVisible(onlineCount > 0);
  onlineHeader_->setText(link(kMacIconsHome, "macOSicons") + " · " + QString::number(onlineCount));
  content_->setCurrentIndex(shown.empty() && onlineCount == 0 ? 1 : 0);
  emptyTitle_->setText(s.emptyTitle());
  for (auto& [button, error] : searchControls_) {
    MacIconPages& online = s.online();
    // Before the first search the button offers one, and afterwards it stays only while more
    // results can be had. During a search the activity bar takes its place.
    button->setVisible(!online.busy() && (!online.searched() || online.hasMore()));
    button->setText(online.searched() ? QStringLiteral("More macOSicons results")
                                      : "Search macOSicons for " + s.appName());
    button->parentWidget()->findChild<QProgressBar*>("searching")->setVisible(online.busy());
    error->setVisible(online.errorMessage().has_value());
    error->setText(online.errorMessage().value_or(QString()));
  }

  const std::optional<MacIconResult> result = s.shownOnlineSelection();
  onlineBar_->setVisible(result.has_value());
  if (result) {
    // The preview is replaced only when the artwork differs, so progress messages and other
    // changes do not load the picture again.
    if (!onlineBarPreview_ || onlineBarPreview_->result().artwork != result->artwork) {
      // The pointer may still be null the first time, which delete accepts.
      delete onlineBarPreview_;
      onlineBarPreview_ =
          new MacIconPreview(*result, 84, {}, parts_.pictures, parts_.services.service.timeScale, onlineBar_);
      // Position 0 puts the preview to the left of the texts already in the row.
      static_cast<QHBoxLayout*>(onlineBar_->layout())->insertWidget(0, onlineBarPreview_);
    }
    onlineName_->setText(QString::fromStdString(result->name));
    const QString byline = QString::fromStdString(result->byline());
    const std::optional<QUrl> bylineURL = result->bylineURL();
    // The label reads rich text, so a byline without a link is escaped as well.
    onlineByline_->setText(bylineURL ? link(*bylineURL, byline) : byline.toHtmlEscaped());
    const std::optional<std::string> uploader = result->uploader();
    // The uploader gets a line only when the result also has a credit of its own.
    onlineUploader_->setVisible(!result->credit.empty() && uploader);
    if (uploader) {
      const QString who = "Uploaded by " + QString::fromStdString(*uploader);
      const std::optional<QUrl> profile = result->profileURL();
      onlineUploader_->setText(profile ? link(*profile, who) : who.toHtmlEscaped());
    }
    save_->setText(s.saveLabel(*result));
    save_->setEnabled(s.saveEnabled(*result));
    onlineUse_->setText(s.loading() ? QStringLiteral("Downloading…") : QStringLiteral("Use icon"));
    // Both a download and a save block this button, while its text changes for a download only.
    onlineUse_->setEnabled(!s.loading() && !s.saving());
  }

  const std::optional<LibraryIcon> icon = s.shownSelection();
  libraryBar_->setVisible(icon.has_value());
  if (icon) {
    libraryTitle_->setText(QString::fromStdString(icon->name + " · " + icon->collection.value_or("Community")));
    const QString designer = QString::fromStdString(icon->designer);
    const std::optional<QUrl> credit = webURL(QString::fromStdString(icon->credit));
    // The designer becomes a link when webURL() yields an address from the credit, and is shown as
    // escaped text otherwise.
    libraryDesigner_->setText(credit ? link(*credit, designer) : designer.toHtmlEscaped());
    libraryUse_->setEnabled(!s.loading());
  }

  const bool anyReceipts = !s.receipts().empty();
  receiptsToggle_->setVisible(anyReceipts);
  receiptsToggle_->setArrowType(s.showReceipts() ? Qt::DownArrow : Qt::RightArrow);
  // The list needs receipts as well as the open toggle, so it disappears with the last receipt
  // even if the toggle was left open.
  receiptsBox_->setVisible(anyReceipts && s.showReceipts());
  QStringList lines;
  for (const SubmissionReceipt& receipt : s.receipts()) lines << IconLibraryBrowser::receiptLine(receipt);
  receiptLines_->setText(lines.join('\n'));

  message_->setVisible(!s.message().isEmpty());
  message_->setText(s.message());
}

}  // namespace kd
