/*
 * Shows a searchable list of installed applications and gives back the paths of the selected ones.
 * A private model holds the sorted entries, a filter proxy narrows them by the search text, and
 * the view shows the proxy, so selections and row numbers here are those of the filtered list. The
 * view's selection drives the confirming button, and chosen() reads the paths from it.
 */
#include "platform/widgets/ApplicationChooser.h"

#include <QAbstractListModel>
#include <QCollator>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace kd::platform {
namespace {

constexpr int kChooserIconSide = 32;

// The installed applications, their icons read only when a row is first drawn: a
// machine has hundreds, and the theme look-up of each costs a few milliseconds.
class InstalledAppsModel final : public QAbstractListModel {
 public:
  // Entries without a name are dropped, as there would be nothing to show or search for. The rest
  // are sorted by the locale's rules, ignoring case; names that compare equal keep the order they
  // were delivered in.
  InstalledAppsModel(const InstalledApps& installed, QObject* parent)
      : QAbstractListModel(parent), installed_(installed) {
    for (InstalledApp& app : installed.applications()) {
      if (app.displayName.empty()) continue;
      apps_.push_back(std::move(app));
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::ranges::stable_sort(apps_, [&](const InstalledApp& a, const InstalledApp& b) {
      return collator.compare(QString::fromStdString(a.displayName), QString::fromStdString(b.displayName)) < 0;
    });
  }

  // A flat list: only the invisible root has rows, so a valid parent reports none.
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(apps_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount({})) return {};
    const InstalledApp& app = apps_[static_cast<std::size_t>(index.row())];
    switch (role) {
      case Qt::DisplayRole:
      case Qt::AccessibleTextRole:
        return QString::fromStdString(app.displayName);
      case Qt::ToolTipRole:
        return QString::fromStdString(app.path);
      case Qt::DecorationRole:
        return icon(app.path);
      // chosen() reads the path through this role, which the filter proxy passes on.
      case Qt::UserRole:
        return QString::fromStdString(app.path);
      default:
        return {};
    }
  }

 private:
  // An empty icon is cached as well, so an application without one is looked up once and not at
  // every repaint.
  QIcon icon(const std::string& path) const {
    const auto found = icons_.find(path);
    if (found != icons_.end()) return found->second;
    // Asked for at 64 pixels for a 32-pixel row, which stays sharp on a screen scaled by two.
    const QImage image = installed_.icon(path, 2 * kChooserIconSide);
    QIcon made;
    if (!image.isNull()) made = QIcon(QPixmap::fromImage(image));
    return icons_.emplace(path, made).first->second;
  }

  // Held by reference and read whenever a new row is drawn, so it must outlive the panel.
  const InstalledApps& installed_;
  std::vector<InstalledApp> apps_;
  mutable std::map<std::string, QIcon> icons_;
};

}  // namespace

ApplicationChooser::ApplicationChooser(const InstalledApps& installed, const std::string& confirm, bool multiple,
                                       QWidget* parent)
    : QDialog(parent),
      search_(new QLineEdit(this)),
      list_(new QListView(this)),
      filter_(new QSortFilterProxyModel(this)) {
  setWindowTitle("Applications");
  resize(460, 520);
  auto* column = new QVBoxLayout(this);
  search_->setPlaceholderText("Search");
  search_->setClearButtonEnabled(true);
  search_->setAccessibleName("Search applications");
  column->addWidget(search_);

  filter_->setSourceModel(new InstalledAppsModel(installed, this));
  filter_->setFilterCaseSensitivity(Qt::CaseInsensitive);
  list_->setModel(filter_);
  list_->setIconSize(QSize(kChooserIconSide, kChooserIconSide));
  // One row's size then serves for all, so laying out the list needn't ask every row for its icon.
  list_->setUniformItemSizes(true);
  list_->setSpacing(2);
  list_->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setAccessibleName("Applications");
  column->addWidget(list_, 1);

  auto* buttons = new QDialogButtonBox(this);
  // The reset role triggers neither accepted nor rejected of the button box, so this button gets
  // its own clicked handler below.
  QPushButton* other = buttons->addButton("Other…", QDialogButtonBox::ResetRole);
  QPushButton* open = buttons->addButton(confirm.empty() ? QStringLiteral("Open") : QString::fromStdString(confirm),
                                         QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  open->setDefault(true);
  open->setEnabled(false);
  column->addWidget(buttons);

  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // A fixed string matches anywhere in the name and takes characters such as "+" or "."
    // literally.
    filter_->setFilterFixedString(text.trimmed());
    // A selection that survives the filter is kept; if none is left, the first match is selected,
    // which also enables the confirming button.
    if (!list_->selectionModel()->hasSelection() && filter_->rowCount() > 0) {
      list_->setCurrentIndex(filter_->index(0, 0));
    }
  });
  // Must follow setModel, which gives the view a new selection model.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this, open] { open->setEnabled(list_->selectionModel()->hasSelection()); });
  connect(list_, &QListView::activated, this, &QDialog::accept);
  connect(other, &QPushButton::clicked, this, [this] {
    // Set before reject() ends the dialog: the result equals that of Cancel, and only this flag
    // tells the two apart.
    wantsOther_ = true;
    reject();
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Typing goes to the search; Return then takes the first match.
  search_->setFocus();
}

std::vector<std::string> ApplicationChooser::chosen() const {
  QModelIndexList rows = list_->selectionModel()->selectedRows();
  // The selection comes in no promised order; sorting returns the paths as listed on screen.
  std::ranges::sort(rows, [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::vector<std::string> paths;
  for (const QModelIndex& row : rows) paths.push_back(row.data(Qt::UserRole).toString().toStdString());
  return paths;
}

QStringList ApplicationChooser::listedNames() const {
  QStringList names;
  for (int row = 0; row < filter_->rowCount(); ++row) names << filter_->index(row, 0).data().toString();
  return names;
}

}  // namespace kd::platform
