/*
 * Shows the profiles and apps that match the search as rows, and turns clicks and context menus
 * into calls on the store or signals. Every change of the lists, the search text or the live
 * thumbnail maker goes through rebuild, which throws the rows away and makes them again from
 * profiles_ and apps_. A change of selection only repaints existing rows. Each row carries its
 * item's id and kind as properties, and selection, arrival and menus find their item through
 * these. What must outlast a rebuild, the drawn thumbnails and whether the arrival has pulsed, is
 * therefore kept here and not in the rows.
 */
#include "editor/views/Sidebar.h"

#include "editor/SidebarList.h"
#include "editor/views/SidebarRow.h"
#include "live/ai/views/PlatformLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>

namespace kd {

namespace {

// Scales the size in points, so the base font must have one: 13 points become 11.05. A font set in
// pixels reports -1 here.
QFont captionFont(const QFont& base, QFont::Weight weight) {
  QFont font = base;
  font.setPointSizeF(base.pointSizeF() * 0.85);
  font.setWeight(weight);
  return font;
}

// "Live icons": the word Live cut out of a solid pill, then "icons".
class LiveHeader : public QWidget {
 public:
  explicit LiveHeader(QWidget* parent) : QWidget(parent) {
    setAccessibleName("Live icons");
    setFont(captionFont(font(), QFont::DemiBold));
    setFixedHeight(fontMetrics().height() + 8);
  }

 protected:
  // The pill is drawn on a transparent image of its own because cutting out the word erases
  // whatever lies beneath it. Done directly on the widget, that would also take away the
  // background already painted there.
  void paintEvent(QPaintEvent*) override {
    QFont bold = font();
    bold.setBold(true);
    const QFontMetricsF boldMetrics(bold);
    const QSizeF pill(boldMetrics.horizontalAdvance("Live") + 8, boldMetrics.height());
    // The image is sized in device pixels while the drawing stays in logical ones: a pill of 30 by
    // 16 at ratio 2 gets 60 by 32 pixels, which keeps its edges sharp.
    QImage layer((pill * devicePixelRatioF()).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(devicePixelRatioF());
    layer.fill(Qt::transparent);
    QColor secondary = palette().color(QPalette::WindowText);
    secondary.setAlphaF(0.55f);
    {
      QPainter p(&layer);
      p.setRenderHint(QPainter::Antialiasing);
      QPainterPath shape;
      shape.addRoundedRect(QRectF(QPointF(), pill), 3, 3);
      p.fillPath(shape, secondary);
      // From here on drawing removes what is there, in proportion to the alpha of the pen. Black
      // serves only because it is opaque; its colour never shows.
      p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
      p.setFont(bold);
      p.setPen(Qt::black);
      p.drawText(QRectF(QPointF(), pill), Qt::AlignCenter, "Live");
    }
    QPainter painter(this);
    const double top = (height() - pill.height()) / 2;
    painter.drawImage(QPointF(8, top), layer);
    painter.setPen(secondary);
    painter.drawText(QRectF(8 + pill.width() + 3, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, "icons");
  }
};

// A null image stays a null pixmap, which the thumbnail caches read as not drawn yet.
QPixmap pixmap(const QImage& image) { return image.isNull() ? QPixmap() : QPixmap::fromImage(image); }

}  // namespace

// What one row stands for. Exactly one of the two must be set: addRow looks at the profile first
// and otherwise dereferences the app unchecked.
struct Sidebar::Item {
  std::optional<LiveProfile> profile;
  std::optional<LocalApp> app;
};

Sidebar::Sidebar(EditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(10, 46, 10, 16);
  column->setSpacing(12);

  auto* searchPlate = new QFrame(this);
  searchPlate->setObjectName("searchPlate");
  searchPlate->setFixedHeight(28);
  // The selector by object name keeps the plate's background to this frame; a bare rule would pass
  // down to the widgets inside it.
  searchPlate->setStyleSheet("#searchPlate { background: rgba(127, 127, 127, 0.12); border-radius: 7px; }");
  auto* searchRow = new QHBoxLayout(searchPlate);
  searchRow->setContentsMargins(9, 0, 9, 0);
  searchRow->setSpacing(6);
  auto* glass = new QLabel(QString::fromUtf8("\u2315"), searchPlate);
  glass->setForegroundRole(QPalette::PlaceholderText);
  searchRow->addWidget(glass);
  searchField_ = new QLineEdit(searchPlate);
  searchField_->setPlaceholderText("Search apps");
  searchField_->setFrame(false);
  searchField_->setStyleSheet("background: transparent;");
  searchRow->addWidget(searchField_, 1);
  clearSearch_ = new QToolButton(searchPlate);
  clearSearch_->setText(QString::fromUtf8("\u2715"));
  clearSearch_->setAutoRaise(true);
  clearSearch_->setAccessibleName("Clear search");
  clearSearch_->setVisible(false);
  searchRow->addWidget(clearSearch_);
  auto* searchOuter = new QHBoxLayout;
  searchOuter->setContentsMargins(6, 0, 6, 0);
  searchOuter->addWidget(searchPlate);
  column->addLayout(searchOuter);

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_ = new QWidget(scroll);
  listLayout_ = new QVBoxLayout(list_);
  listLayout_->setContentsMargins(0, 0, 0, 0);
  listLayout_->setSpacing(2);
  scroll->setWidget(list_);
  column->addWidget(scroll, 1);

  // Lies outside list_, so rebuild shows or hides it but does not delete it with the rows.
  noMatches_ = new QLabel("No matching apps", this);
  noMatches_->setForegroundRole(QPalette::PlaceholderText);
  noMatches_->setVisible(false);
  column->addWidget(noMatches_);

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setForegroundRole(QPalette::Mid);
  column->addWidget(line);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(8, 0, 8, 0);
  bar->setSpacing(8);
  auto* add = new QToolButton(this);
  add->setText("+  Add App");
  add->setAccessibleName("Add App");
  add->setAutoRaise(true);
  bar->addWidget(add);
  bar->addStretch();
  auto* settings = new QToolButton(this);
  settings->setText(QString::fromUtf8("\u2699"));
  settings->setToolTip("Settings");
  settings->setAccessibleName("Settings");
  settings->setAutoRaise(true);
  bar->addWidget(settings);
  column->addLayout(bar);

  // textChanged also fires for text set by code, so setSearch and the clear button filter the list
  // through this same path.
  connect(searchField_, &QLineEdit::textChanged, this, [this](const QString& text) {
    clearSearch_->setVisible(!text.isEmpty());
    rebuild();
  });
  connect(clearSearch_, &QToolButton::clicked, this, [this] { searchField_->clear(); });
  connect(add, &QToolButton::clicked, this, &Sidebar::addAppRequested);
  connect(settings, &QToolButton::clicked, this, &Sidebar::settingsRequested);
  connect(&model_, &EditorModel::listsChanged, this, &Sidebar::rebuild);
  // Only the highlight changes, so the rows stay and keep any running pulse. With no profile
  // selected, every row loses its highlight.
  connect(&model_, &EditorModel::selectionChanged, this, [this] {
    const auto selected = model_.selectedProfile();
    for (SidebarRow* each : list_->findChildren<SidebarRow*>()) {
      each->setSelected(selected && each->property("itemID").toUuid() == *selected);
    }
  });
  rebuild();
}

// The rebuild gives the rows already shown their live widgets too, and an empty function takes
// them back to stills.
void Sidebar::setLiveThumbnail(LiveThumbnail make) {
  liveThumbnail_ = std::move(make);
  rebuild();
}

QString Sidebar::search() const { return searchField_->text(); }

void Sidebar::setSearch(const QString& text) { searchField_->setText(text); }

// Asks whether the label was hidden explicitly, so the answer also holds while the window itself
// is not on screen; isVisible would then be false regardless.
bool Sidebar::showsNoMatches() const { return !noMatches_->isHidden(); }

QStringList Sidebar::rowNames() const {
  QStringList names;
  for (const SidebarRow* each : rows()) names.append(each->name());
  return names;
}

// Children come in the order they were created, which is the order addRow puts them in the layout.
// The pointers last only until the next rebuild.
QList<SidebarRow*> Sidebar::rows() const { return list_->findChildren<SidebarRow*>(); }

SidebarRow* Sidebar::row(const QString& name) const {
  for (SidebarRow* each : list_->findChildren<SidebarRow*>()) {
    if (each->name() == name) return each;
  }
  return nullptr;
}

// Setting the same id again does nothing, so a repeated call cannot restart the pulse. If the
// search hides the item, pulsed_ stays false and addRow pulses the row once a rebuild brings it
// back.
void Sidebar::setArrival(const std::optional<QUuid>& id) {
  if (arrival_ == id) return;
  arrival_ = id;
  pulsed_ = false;
  if (!id) return;
  for (auto* each : list_->findChildren<SidebarRow*>()) {
    if (each->property("itemID").toUuid() == *id) {
      each->pulse();
      pulsed_ = true;
    }
  }
}

void Sidebar::rebuild() {
  // Rows are deleted at once, not later, so that findChildren sees no old rows beside the new
  // ones. Spacers and the stretch have no widget, and deleting null does nothing.
  while (QLayoutItem* item = listLayout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const std::string search = searchField_->text().toStdString();
  // Both lists must be filled before sidebarEntries runs, since its entries point into them by
  // index: a profile entry with index 2 means profiles_[2], an app entry apps_[2]. They stay as
  // members because menu looks its item up in them.
  profiles_ = visibleProfiles(model_, search);
  apps_ = visibleLocalApps(model_, search);
  using Kind = SidebarEntry::Kind;
  for (const SidebarEntry& entry : sidebarEntries(profiles_, apps_)) {
    switch (entry.kind) {
      case Kind::liveHeader:
        addHeader(true);
        break;
      case Kind::customHeader:
        addHeader(false);
        break;
      case Kind::spacer:
        listLayout_->addSpacing(10);
        break;
      case Kind::profile:
        addRow({.profile = profiles_[entry.index]});
        break;
      case Kind::liveApp:
      case Kind::customApp:
        addRow({.app = apps_[entry.index]});
        break;
    }
  }
  // Takes up the spare height, so a short list stays at the top instead of spreading out.
  listLayout_->addStretch();
  // The qualification is needed: inside the class the plain name finds the member without
  // parameters.
  noMatches_->setVisible(kd::showsNoMatches(search, profiles_.size(), apps_.size()));
}

void Sidebar::addHeader(bool live) {
  if (live) {
    listLayout_->addWidget(new LiveHeader(list_));
    return;
  }
  auto* header = new QLabel("Custom icons", list_);
  header->setFont(captionFont(font(), QFont::DemiBold));
  header->setForegroundRole(QPalette::PlaceholderText);
  header->setContentsMargins(8, 4, 0, 4);
  listLayout_->addWidget(header);
}

void Sidebar::addRow(const Item& item) {
  SidebarRow* row = nullptr;
  QUuid id;
  if (item.profile) {
    const LiveProfile& profile = *item.profile;
    const std::optional<Reading> reading = model_.reading(profile.id);
    // The address from the latest reading wins; without a reading, or with one that has no
    // address, the profile's own account is shown.
    const std::string detail = reading && reading->email ? *reading->email : profile.account();
    // Made without a parent, because the row it belongs to does not exist yet; the row's
    // constructor takes it over.
    auto* platform = new PlatformLabel(profile.product, model_.productMark(profile.product),
                                       QString::fromStdString(model_.productName(profile.product)));
    row = new SidebarRow(thumbnail(profile), {QString::fromStdString(profile.name), QString::fromStdString(detail)},
                         list_, platform);
    id = profile.id;
    // The handler keeps its own copy of the profile, as item is gone after this call and profiles_
    // is replaced by each rebuild.
    connect(row, &SidebarRow::clicked, this, [this, profile] {
      model_.selectProfile(profile);
      emit profileClicked(profile);
    });
  } else {
    const LocalApp& app = *item.app;
    const QPixmap still = thumbnail(app);
    row = new SidebarRow(still, {QString::fromStdString(app.name())}, list_);
    // The maker may return null, which setThumbnail ignores, leaving the still in place.
    if (liveThumbnail_) row->setThumbnail(liveThumbnail_(app, still.toImage(), row));
    id = app.id;
    connect(row, &SidebarRow::clicked, this, [this, app] { model_.selectLocal(app); });
  }
  row->setProperty("itemID", id);
  // A profile and the app it came from share their id, so the kind names the row too.
  row->setProperty("liveProfile", item.profile.has_value());
  // Compares an optional with an id, so no selection matches no row.
  row->setSelected(model_.selectedProfile() == id);
  // pulsed_ keeps later rebuilds, such as one for each letter typed in the search, from pulsing
  // the same arrival again.
  if (arrival_ == id && !pulsed_) {
    row->pulse();
    pulsed_ = true;
  }
  row->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(row, &SidebarRow::customContextMenuRequested, this,
          [this, row](const QPoint& at) { showMenu(*row, row->mapToGlobal(at)); });
  listLayout_->addWidget(row);
}

// Works out the items afresh at each call from the row's id and kind. An id no longer in the
// matching list gives an empty menu.
std::vector<std::pair<QString, std::function<void()>>> Sidebar::menu(const SidebarRow& row) {
  std::vector<std::pair<QString, std::function<void()>>> items;
  const QUuid id = row.property("itemID").toUuid();
  if (row.property("liveProfile").toBool()) {
    const auto profile = std::ranges::find(profiles_, id, &LiveProfile::id);
    if (profile == profiles_.end()) return items;
    items.emplace_back("Remove Live Icon", [this, profile = *profile] { emit removeLiveRequested(profile); });
    return items;
  }
  const auto found = std::ranges::find(apps_, id, &LocalApp::id);
  if (found == apps_.end()) return items;
  const LocalApp& app = *found;
  for (const LocalRowItem& item : localRowMenu(app, model_.suggestion(app))) {
    // The actions hold the store and a copy of the app, not a reference into apps_, since running
    // one may change the lists and so replace apps_.
    EditorModel& model = model_;
    std::function<void()> run;
    // A new action needs a case here: an empty function would throw when triggerMenu calls it.
    switch (item.action) {
      case LocalRowAction::suggestion:
        run = [&model, app] { model.enableSuggestion(app); };
        break;
      case LocalRowAction::connectClaude:
        run = [&model, app] { model.connectClaudeProfile(app); };
        break;
      case LocalRowAction::remove:
        run = [&model, app] { model.removeLocal(app); };
        break;
    }
    items.emplace_back(QString::fromStdString(item.title), run);
  }
  return items;
}

QStringList Sidebar::menuTitles(const SidebarRow& row) {
  QStringList titles;
  for (const auto& [title, run] : menu(row)) titles.append(title);
  return titles;
}

// Runs the first item with exactly this title and does nothing if there is none. It returns right
// after, as the action may have led to a rebuild that deleted the row.
void Sidebar::triggerMenu(const SidebarRow& row, const QString& title) {
  for (const auto& [each, run] : menu(row)) {
    if (each == title) {
      run();
      return;
    }
  }
}

void Sidebar::showMenu(const SidebarRow& row, const QPoint& at) {
  QMenu popup(this);
  for (const auto& [title, run] : menu(row)) popup.addAction(title, run);
  // Blocks until the menu closes, so the popup can live on the stack.
  popup.exec(at);
}

// Redraws when the stored app differs from the one passed in. A new entry starts with a null
// pixmap and so is drawn at first use; an icon that came out null is tried again at the next call.
QPixmap Sidebar::thumbnail(const LocalApp& app) {
  auto& cached = appThumbnails_[app.id];
  if (cached.second.isNull() || !(cached.first == app)) cached = {app, pixmap(model_.stillIcon(app))};
  return cached.second;
}

// Follows the same scheme in a map of its own, since a profile can share its id with an app.
QPixmap Sidebar::thumbnail(const LiveProfile& profile) {
  auto& cached = profileThumbnails_[profile.id];
  if (cached.second.isNull() || !(cached.first == profile)) cached = {profile, pixmap(model_.profileIcon(profile))};
  return cached.second;
}

}  // namespace kd
