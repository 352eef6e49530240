/*
 * Keeps the user's own icons in a searchable grid and handles importing, using and removing them.
 * Imports from the panel and from drops meet in startImport, which works on a pool and reports
 * back to the view. items_ is the last list read from the store, and the search only filters it.
 * Every change of items, search, selection, message or busy state ends in showState(), which
 * rebuilds the model and sets the page, footer and status line from those fields. The store is
 * first read when the page is shown or reload() is called, not in the constructor.
 */
#include "library/views/PersonalIconsView.h"

#include "artwork/import/CustomIcon.h"
#include "artwork/import/ImportedImage.h"
#include "json/FileError.h"
#include "json/FileIO.h"
#include "library/views/GridCellDelegate.h"
#include "platform/FilePanels.h"
#include "platform/RunOnPool.h"

#include <QAbstractListModel>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <exception>

namespace kd {

// The grid's rows: the visible icons, their thumbnails read only for the cells the view
// asks for, so a cell's picture loads when it scrolls into view.
class PersonalIconModel : public QAbstractListModel {
 public:
  static constexpr int kThumbnail = 62;

  explicit PersonalIconModel(const PersonalIconStore& store, QObject* parent)
      : QAbstractListModel(parent), store_(store) {}

  // The reset makes attached views drop their current index and selection, which is why showState
  // sets the current index again afterwards.
  void setIcons(std::vector<PersonalIcon> icons) {
    beginResetModel();
    icons_ = std::move(icons);
    endResetModel();
  }
  // Thumbnails are read again after the store changed.
  void forget() { thumbnails_.clear(); }
  // The row is not checked; callers pass rows of valid indexes of this model.
  const PersonalIcon& icon(int row) const { return icons_[static_cast<std::size_t>(row)]; }

  int rowCount(const QModelIndex& parent) const override {
    // A flat list: rows exist only under the invalid root index, and no row has children.
    return parent.isValid() ? 0 : static_cast<int>(icons_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const PersonalIcon& item = icon(index.row());
    if (role == Qt::DisplayRole) {
      // The cell's second line is the byline for an icon that came from online, else its
      // collection.
      const std::string second = item.online ? item.online->byline() : item.collection;
      return QString::fromStdString(item.name()) + "\n" + QString::fromStdString(second);
    }
    if (role == Qt::DecorationRole) return thumbnail(item);
    return {};
  }

 private:
  // Reads the small file of an icon once and keeps the drawn square under the icon's id. A picture
  // that could not be read is kept too, as a transparent square, so it is not tried again on each
  // repaint, only after forget().
  QPixmap thumbnail(const PersonalIcon& item) const {
    const QString key = QString::fromStdString(item.id);
    if (auto found = thumbnails_.constFind(key); found != thumbnails_.cend()) return *found;
    QImageReader reader(QString::fromStdString(store_.file(item, true).string()), "png");
    const QImage image = readImportedImage(reader).image;
    // An unreadable thumbnail leaves the cell with its texts only.
    QPixmap picture(kThumbnail, kThumbnail);
    picture.fill(Qt::transparent);
    if (!image.isNull()) {
      QPainter painter(&picture);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      // Fitted and centred in the square: an image of 100 by 50 becomes 62 by 31 and is drawn at
      // (0, 15).
      const QSize fitted = image.size().scaled(kThumbnail, kThumbnail, Qt::KeepAspectRatio);
      painter.drawImage(QRect(QPoint((kThumbnail - fitted.width()) / 2, (kThumbnail - fitted.height()) / 2), fitted),
                        image);
    }
    thumbnails_.insert(key, picture);
    return picture;
  }

  const PersonalIconStore& store_;
  std::vector<PersonalIcon> icons_;
  // Mutable because data() is const and fills the cache as the view asks for cells.
  mutable QHash<QString, QPixmap> thumbnails_;
};

namespace {

QLabel* secondaryLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Plain text, so that a byline containing markup is shown as written and not rendered.
  label->setTextFormat(Qt::PlainText);
  label->setForegroundRole(QPalette::PlaceholderText);
  return label;
}

bool containsText(const std::string& text, const QString& query) {
  return QString::fromStdString(text).contains(query, Qt::CaseInsensitive);
}

}  // namespace

PersonalIconsView::PersonalIconsView(PersonalIconStore store, platform::FilePanels& panels, Use use, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), panels_(panels), use_(std::move(use)) {
  setAcceptDrops(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);

  auto* toolbar = new QHBoxLayout;
  search_ = new QLineEdit(this);
  search_->setPlaceholderText("Search icons or folders");
  import_ = new QPushButton("Import…", this);
  toolbar->addWidget(search_, 1);
  toolbar->addWidget(import_);
  column->addLayout(toolbar);

  pages_ = new QStackedLayout;
  prompt_ = new QWidget(this);
  auto* promptColumn = new QVBoxLayout(prompt_);
  promptColumn->setSpacing(9);
  promptColumn->addStretch();
  auto* dropTitle = new QLabel("Drop icons or a folder here", prompt_);
  QFont titleFont = dropTitle->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
  titleFont.setWeight(QFont::DemiBold);
  dropTitle->setFont(titleFont);
  promptColumn->addWidget(dropTitle, 0, Qt::AlignHCenter);
  promptColumn->addWidget(secondaryLabel("ICNS, PNG, and Icon Composer files", prompt_), 0, Qt::AlignHCenter);
  promptColumn->addStretch();
  noResults_ = new QLabel(this);
  noResults_->setAlignment(Qt::AlignCenter);
  // This label repeats what the user typed in the search, which must not be taken for rich text.
  noResults_->setTextFormat(Qt::PlainText);
  grid_ = new QListView(this);
  // The model keeps a reference to store_, so it has to be given the member and not the
  // constructor's argument, which has been moved from.
  model_ = new PersonalIconModel(store_, this);
  grid_->setModel(model_);
  grid_->setViewMode(QListView::IconMode);
  grid_->setResizeMode(QListView::Adjust);
  grid_->setMovement(QListView::Static);
  grid_->setUniformItemSizes(true);
  grid_->setGridSize(QSize(112, 112));
  grid_->setItemDelegate(new GridCellDelegate(grid_->gridSize(), grid_));
  grid_->setIconSize(QSize(PersonalIconModel::kThumbnail, PersonalIconModel::kThumbnail));
  grid_->setWordWrap(true);
  grid_->setTextElideMode(Qt::ElideRight);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  pages_->addWidget(prompt_);
  pages_->addWidget(noResults_);
  pages_->addWidget(grid_);
  column->addLayout(pages_, 1);

  footer_ = new QWidget(this);
  auto* footerRow = new QHBoxLayout(footer_);
  footerRow->setContentsMargins(0, 6, 0, 0);
  auto* footerText = new QVBoxLayout;
  footerName_ = new QLabel(footer_);
  footerName_->setTextFormat(Qt::PlainText);
  footerByline_ = secondaryLabel({}, footer_);
  footerText->addWidget(footerName_);
  footerText->addWidget(footerByline_);
  footerRow->addLayout(footerText);
  footerRow->addStretch();
  useButton_ = new QPushButton("Use icon", footer_);
  useButton_->setDefault(true);
  footerRow->addWidget(useButton_);
  column->addWidget(footer_);

  status_ = secondaryLabel({}, this);
  column->addWidget(status_);

  connect(search_, &QLineEdit::textChanged, this, [this] { showState(); });
  connect(import_, &QPushButton::clicked, this, [this] { chooseFiles(); });
  connect(useButton_, &QPushButton::clicked, this, [this] { useSelected(); });
  connect(grid_, &QListView::clicked, this, [this](const QModelIndex& index) { select(model_->icon(index.row())); });
  connect(grid_, &QListView::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex index = grid_->indexAt(at);
    if (!index.isValid()) return;
    // A copy, because the menu runs its own event loop, and an import that ends meanwhile replaces
    // the model's rows.
    const PersonalIcon icon = model_->icon(index.row());
    QMenu menu(this);
    menu.addAction("Remove from My Icons", this, [this, icon] { remove(icon); });
    menu.exec(grid_->viewport()->mapToGlobal(at));
  });
  // Comes last, since it sets the pages, the model, the footer and the status line, which must all
  // exist by then.
  showState();
}

PersonalIconsView::~PersonalIconsView() = default;

// Matches the query, ignoring case, against the file name, the collection and, for online icons,
// the byline. Typing "set" therefore keeps every icon of a collection called "Set", whatever the
// files are called. An empty query keeps everything.
std::vector<PersonalIcon> PersonalIconsView::visible() const {
  const QString query = search_->text();
  if (query.isEmpty()) return items_;
  std::vector<PersonalIcon> shown;
  for (const PersonalIcon& icon : items_) {
    if (containsText(icon.filename, query) || containsText(icon.collection, query) ||
        (icon.online && containsText(icon.online->byline(), query))) {
      shown.push_back(icon);
    }
  }
  return shown;
}

void PersonalIconsView::reload() {
  readEntries();
  showState();
}

// Leaves the screen as it is, so each caller has to get to showState() afterwards. When the store
// cannot be read, the previous items stay and the error becomes the message. Thumbnails are
// forgotten either way.
void PersonalIconsView::readEntries() {
  try {
    items_ = store_.entries();
  } catch (const std::exception& error) {
    message_ = QString::fromUtf8(error.what());
  }
  model_->forget();
}

// Runs one import at a time: busy_ is set before the work is handed over and cleared only in the
// completion, so a second call in between does nothing.
void PersonalIconsView::startImport(const std::vector<std::filesystem::path>& paths) {
  if (busy_) return;
  setBusy(true);
  platform::runOnPool(
      this, [store = store_, paths] { return store.importItems(paths); },
      [this](const PersonalIconImport& tally) {
        // The summary and the new items are set before setBusy(false), whose showState puts them
        // on screen together; imported() follows once they show. A failure to read the store
        // replaces the summary.
        message_ = tally.summary();
        readEntries();
        setBusy(false);
        emit imported();
      });
}

// The result tells whether the drop was taken, not whether anything gets imported: a drop with
// only web addresses returns true and leaves a message. In a mixed drop the local files are
// imported and the other addresses are passed over.
bool PersonalIconsView::acceptDrop(const QMimeData& dropped) {
  if (busy_ || dropped.formats().isEmpty()) return false;
  std::vector<std::filesystem::path> paths;
  for (const QUrl& url : dropped.urls()) {
    if (url.isLocalFile()) paths.emplace_back(url.toLocalFile().toStdString());
  }
  if (paths.empty()) {
    message_ = QStringLiteral("The dropped files could not be opened.");
    showState();
  } else {
    startImport(paths);
  }
  return true;
}

void PersonalIconsView::select(const PersonalIcon& icon) {
  // Copied before showState, because the icon may be a reference into the model's rows, which
  // showState replaces.
  selected_ = icon;
  showState();
}

// Reads the full artwork, not the thumbnail, and hands it over together with the icon's library
// form. If the file cannot be read, the error is shown and the callback is not run; the selection
// stays.
void PersonalIconsView::useSelected() {
  if (!selected_) return;
  QByteArray artwork;
  try {
    artwork = QByteArray::fromStdString(readFileBytes(store_.file(*selected_, false).string()));
  } catch (const FileError& error) {
    message_ = QString::fromUtf8(error.what());
    showState();
    return;
  }
  if (use_) use_(selected_->libraryIcon(), artwork);
}

void PersonalIconsView::remove(const PersonalIcon& icon) {
  std::error_code error;
  const std::filesystem::path folder = store_.root() / icon.id;
  // With an error code the call reports failure without throwing, and a folder that is already
  // gone does not count as an error.
  std::filesystem::remove_all(folder, error);
  if (error) {
    message_ = QString::fromUtf8(FileError(folder.string(), error.value(), true).what());
  } else {
    // The selection is dropped only once the folder is gone; after a failure the icon stays listed
    // and selected.
    if (selected_ && selected_->id == icon.id) selected_.reset();
    readEntries();
  }
  showState();
}

// Reads the store on each showing, so changes made while the page was hidden appear.
void PersonalIconsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  reload();
}

void PersonalIconsView::dragEnterEvent(QDragEnterEvent* event) {
  if (!event->mimeData()->hasUrls()) return;
  event->acceptProposedAction();
  setTargeted(true);
}

void PersonalIconsView::dragLeaveEvent(QDragLeaveEvent* event) {
  QWidget::dragLeaveEvent(event);
  setTargeted(false);
}

void PersonalIconsView::dropEvent(QDropEvent* event) {
  // The highlight ends first on every drop, since no leave event follows a drop.
  setTargeted(false);
  if (acceptDrop(*event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void PersonalIconsView::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (!targeted_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
  // Moved in by half of the pen's width of 2, so the stroke stays inside the widget: at a width of
  // 200 it runs between 1 and 199 and covers 0 to 200.
  painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
}

void PersonalIconsView::chooseFiles() {
  platform::OpenPanelRequest request;
  request.allowedTypes.assign(CustomIcon::contentTypes.begin(), CustomIcon::contentTypes.end());
  request.prompt = "Import";
  request.allowsMultipleSelection = true;
  request.canChooseFolders = true;
  std::vector<std::filesystem::path> paths;
  for (const std::string& path : panels_.chooseFiles(request)) paths.emplace_back(path);
  // An empty answer from the panel starts nothing and leaves the last message in place.
  if (!paths.empty()) startImport(paths);
}

void PersonalIconsView::setBusy(bool busy) {
  busy_ = busy;
  showState();
}

void PersonalIconsView::setTargeted(bool targeted) {
  // Repaints only on a real change of the highlight.
  if (targeted == targeted_) return;
  targeted_ = targeted;
  update();
}

// The one place that turns the fields into what is shown; it can be called at any time and
// repeated without harm. A store without items shows the drop prompt even while a search is typed,
// and only a search that keeps nothing shows the no-results text.
void PersonalIconsView::showState() {
  const std::vector<PersonalIcon> shown = visible();
  import_->setEnabled(!busy_);
  if (items_.empty()) {
    pages_->setCurrentWidget(prompt_);
  } else if (shown.empty()) {
    noResults_->setText("No Results for “" + search_->text() + "”");
    pages_->setCurrentWidget(noResults_);
  } else {
    pages_->setCurrentWidget(grid_);
  }
  // The model gets a copy, as the list is still needed below to find the selection and its row.
  model_->setIcons(shown);
  // A selection that the search filters out only hides the footer; selected_ itself stays, so
  // clearing the search brings it back.
  const auto selectedShown = std::find_if(
      shown.begin(), shown.end(), [this](const PersonalIcon& icon) { return selected_ && icon.id == selected_->id; });
  footer_->setVisible(selectedShown != shown.end());
  if (selectedShown != shown.end()) {
    footerName_->setText(QString::fromStdString(selectedShown->name()));
    footerByline_->setVisible(selectedShown->online.has_value());
    if (selectedShown->online) {
      footerByline_->setText(QString::fromStdString(selectedShown->online->byline()) + "  macOSicons");
    }
    // The position in the filtered list is the model's row: the third icon shown is row 2.
    grid_->setCurrentIndex(model_->index(static_cast<int>(selectedShown - shown.begin())));
  }
  // While busy the progress text covers the message, which stays stored and shows again
  // afterwards.
  status_->setText(busy_ ? QStringLiteral("Importing icons…") : message_);
  status_->setVisible(busy_ || !message_.isEmpty());
}

}  // namespace kd
