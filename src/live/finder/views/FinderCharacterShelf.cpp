/*
 * Shows the model's characters as a grid of tiles and turns clicks into model operations. Those
 * that can fail go through run(), which catches the exception and passes its text to showError().
 * The widget doesn't update itself after an operation: the model's changed signal leads to
 * refresh(), which rebuilds the tiles if what they show has changed and then sets the caption and
 * the selection. Stills are cached, so a rebuild doesn't render the same face again.
 */
#include "live/finder/views/FinderCharacterShelf.h"

#include "artwork/controls/AppearancePreviewGrid.h"
#include "artwork/controls/ControlFonts.h"
#include "artwork/controls/TreatmentChoice.h"
#include "artwork/controls/symbols/ControlSymbols.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kd {
namespace {

constexpr int kPopoverWidth = 230;
constexpr int kManageSide = 16;
constexpr int kManagePadding = 4;

QString text(const std::string& value) { return QString::fromStdString(value); }

QLabel* secondaryLabel(const QFont& font, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFont(font);
  label->setWordWrap(true);
  label->setForegroundRole(QPalette::PlaceholderText);
  return label;
}

// What the tiles show of a character; a change of any of it rebuilds them.
bool sameTiles(const std::vector<FinderCharacter>& a, const std::vector<FinderCharacter>& b) {
  // Compared position by position, so a new order rebuilds the tiles too.
  return std::ranges::equal(a, b, [](const FinderCharacter& x, const FinderCharacter& y) {
    return x.id == y.id && x.name == y.name && x.thumbnail == y.thumbnail && x.face == y.face;
  });
}

}  // namespace

FinderCharacterShelf::FinderCharacterShelf(FinderEditorModel& model, const FinderStill& still, QWidget* parent)
    : QWidget(parent), model_(model), still_(still) {
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(8);

  auto* header = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Character library"), this);
  title->setFont(headlineFont(title->font()));
  header->addWidget(title);
  header->addStretch();
  add_ = new QToolButton(this);
  add_->setText(QStringLiteral("+"));
  add_->setAccessibleName(QStringLiteral("Add character"));
  add_->setToolTip(QStringLiteral("Add a character using this face"));
  add_->setAutoRaise(true);
  // The record is fetched at click time, so the new character takes the face as it is then;
  // without a Finder record the click does nothing.
  connect(add_, &QToolButton::clicked, this, [this] {
    if (const auto app = model_.finderApp()) run([&] { model_.addCharacter(*app); });
  });
  header->addWidget(add_);
  stack->addLayout(header);

  caption_ = secondaryLabel(captionFont(font()), this);
  stack->addWidget(caption_);

  grid_ = new QWidget(this);
  auto* grid = new QGridLayout(grid_);
  grid->setContentsMargins(0, 0, 0, 0);
  AppearancePreviewGrid::columns.apply(*grid);
  grid->setVerticalSpacing(7);
  stack->addWidget(grid_);

  errorLine_ = secondaryLabel(calloutFont(font()), this);
  errorLine_->hide();
  stack->addWidget(errorLine_);

  // A popup is a window of its own that closes on a click outside it, though the shelf still owns
  // it. Its position is therefore set in global coordinates.
  popover_ = new QFrame(this, Qt::Popup);
  popover_->setFrameShape(QFrame::StyledPanel);
  popover_->setFixedWidth(kPopoverWidth);
  auto* popover = new QVBoxLayout(popover_);
  renameField_ = new QLineEdit(popover_);
  renameField_->setPlaceholderText(QStringLiteral("Character name"));
  popover->addWidget(renameField_);
  renameButton_ = new QPushButton(QStringLiteral("Rename"), popover_);
  renameButton_->setDefault(true);
  popover->addWidget(renameButton_, 0, Qt::AlignHCenter);
  renameError_ = new QLabel(popover_);
  renameError_->setWordWrap(true);
  renameError_->hide();
  popover->addWidget(renameError_);
  connect(renameButton_, &QPushButton::clicked, this, &FinderCharacterShelf::rename);
  connect(renameField_, &QLineEdit::returnPressed, this, &FinderCharacterShelf::rename);

  connect(&model_, &FinderEditorModel::changed, this, &FinderCharacterShelf::refresh);
  // The first call builds the tiles, since none exist yet.
  refresh();
}

// Renders on the first request for a key and side and answers from the cache after that. Entries
// stay as long as the shelf. Without a renderer the result is a null image.
QImage FinderCharacterShelf::still(const FinderFace& face, int side) {
  const auto key = std::pair(face.previewKey().value_or(QByteArray()), side);
  auto found = stills_.find(key);
  if (found == stills_.end()) found = stills_.emplace(key, still_ ? still_(face, FinderPose{}, side) : QImage()).first;
  return found->second;
}

QImage FinderCharacterShelf::picture(const FinderCharacter& character) {
  if (character.thumbnail) {
    // Bytes that don't decode give a null image, and the character then falls back to a still of
    // its face.
    QImage stored = QImage::fromData(*character.thumbnail);
    if (!stored.isNull()) return stored;
  }
  return still(character.face, 512);
}

void FinderCharacterShelf::rebuildTiles(const std::vector<FinderCharacter>& characters) {
  // The cast relies on the constructor having given grid_ a QGridLayout.
  auto* grid = static_cast<QGridLayout*>(grid_->layout());
  // Later: a tile may be the one whose click is being handled.
  for (TreatmentChoice* tile : tiles_) {
    grid->removeWidget(tile);
    // Deletion waits for the event loop, so an old tile would stay visible over the new ones until
    // then.
    tile->hide();
    tile->deleteLater();
  }
  tiles_.clear();
  // The menu buttons are children of the tiles and go with them, so these pointers must be dropped
  // together with tiles_.
  manage_.clear();
  // A tile's cell follows from how many were placed before it, so the order of calls is the order
  // on screen. With two characters, "Original" gets index 0, the characters 1 and 2, and "Classic
  // Finder" 3.
  const auto place = [&](const QString& title, const QImage& preview, auto click) {
    auto* tile = new TreatmentChoice(title, grid_);
    tile->setPreview(preview);
    connect(tile, &TreatmentChoice::clicked, this, click);
    const int index = static_cast<int>(tiles_.size());
    grid->addWidget(tile, AppearancePreviewGrid::columns.row(index), AppearancePreviewGrid::columns.column(index));
    tiles_.push_back(tile);
    return tile;
  };
  place(QStringLiteral("Original"), still(FinderFace::original, 512), [this] {
    const auto app = model_.finderApp();
    if (!app) return;
    // Applying no character is all the classic tile does, so the original face needs the second
    // call. It runs only after the first succeeded; otherwise a failed click would still change
    // the face.
    if (run([&] { model_.applyFinderCharacter(std::nullopt, app->id); })) {
      model_.setFinder(FinderFace::original, app->id);
    }
  });
  for (const FinderCharacter& character : characters) {
    // The handler holds its own copy of the character, because the model's list can change while
    // the tile lives.
    TreatmentChoice* tile = place(text(character.name), picture(character), [this, character] {
      if (const auto app = model_.finderApp()) run([&] { model_.applyFinderCharacter(character, app->id); });
    });
    // Placed in no layout; eventFilter() positions it whenever the tile is resized.
    auto* manage = new QToolButton(tile);
    manage->setIcon(QIcon(symbolPixmap(ControlSymbol::ellipsis, palette().color(QPalette::ButtonText), kManageSide,
                                       devicePixelRatioF())));
    manage->setAutoRaise(true);
    manage->setPopupMode(QToolButton::InstantPopup);
    manage->setAccessibleName("Manage " + text(character.name));
    manage->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto* menu = new QMenu(manage);
    connect(menu->addAction(QStringLiteral("Rename…")), &QAction::triggered, this,
            [this, id = character.id] { startRenaming(id); });
    // The model's changed signal can rebuild the tiles while this action is still running. The
    // menu survives that because the tiles are deleted later.
    connect(menu->addAction(QStringLiteral("Delete character")), &QAction::triggered, this,
            [this, id = character.id] { run([&] { model_.deleteCharacter(id); }); });
    manage->setMenu(menu);
    tile->installEventFilter(this);
    manage_.push_back(manage);
  }
  place(QStringLiteral("Classic Finder"), still(FinderFace(), 160), [this] {
    if (const auto app = model_.finderApp()) run([&] { model_.applyFinderCharacter(std::nullopt, app->id); });
  });
  tiles_.back()->setToolTip(QStringLiteral("Start editing from the classic Finder face"));
  // The next refresh() compares the model's list with this copy.
  shown_ = characters;
}

void FinderCharacterShelf::refresh() {
  const std::vector<FinderCharacter>& characters = model_.finderCharacters();
  // An empty library equals the empty shown_, so the check for no tiles is what forces the first
  // build.
  if (tiles_.empty() || !sameTiles(characters, shown_)) rebuildTiles(characters);
  const std::optional<LocalApp> app = model_.finderApp();
  const std::optional<QUuid> editing = app ? app->editingCharacterID : std::nullopt;
  // A link to a character that isn't in the list gives end(): the caption then asks for a starting
  // face, as without a link, but no tile is marked because `unlinked` stays false.
  const auto edited = editing ? std::ranges::find(characters, *editing, &FinderCharacter::id) : characters.end();
  caption_->setText(edited != characters.end()
                        ? "Editing " + text(edited->name) + ". Changes are saved automatically."
                        : QStringLiteral("Choose a starting face, then click + to keep your own character."));
  const bool unlinked = !editing.has_value();
  const bool installed = app && app->finderFace && app->finderFace->usesInstalledArtwork == true;
  // The default face isn't enough: a style of its own or badge options leave the classic tile
  // unmarked.
  const bool classic = app && app->finderFace == FinderFace() && app->style == Style() && !app->badgeOptions;
  tiles_.front()->setSelected(unlinked && installed);
  for (std::size_t i = 0; i < characters.size(); ++i) {
    // Shifted by one because tiles_[0] is "Original": character 0 belongs to tile 1.
    tiles_[i + 1]->setSelected(edited != characters.end() && edited->id == characters[i].id);
  }
  tiles_.back()->setSelected(unlinked && classic);
}

bool FinderCharacterShelf::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    auto* tile = static_cast<QWidget*>(watched);
    if (auto* manage = tile->findChild<QToolButton*>()) {
      // A tile 120 wide with a button 20 wide puts the button at x = 96, y = 4.
      manage->move(tile->width() - manage->sizeHint().width() - kManagePadding, kManagePadding);
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Takes an index into tiles(), so the first character is 1. The two fresh starts have no button: 0
// wraps round and the last index lies one past the end, and at() throws for both.
QToolButton* FinderCharacterShelf::manageButton(std::size_t index) const { return manage_.at(index - 1); }

QFrame* FinderCharacterShelf::renamePopover() const { return popover_->isVisible() ? popover_ : nullptr; }

void FinderCharacterShelf::startRenaming(const QUuid& id) {
  const std::vector<FinderCharacter>& characters = model_.finderCharacters();
  const auto found = std::ranges::find(characters, id, &FinderCharacter::id);
  if (found == characters.end()) return;
  // A copy, so rename() still has the character's look if the model's list changes while the
  // popover is open.
  renaming_ = *found;
  renameField_->setText(text(found->name));
  // A message left by an earlier failed operation shows here too, until some operation succeeds.
  renameError_->setVisible(!errorText_.empty());
  popover_->adjustSize();
  // Centred under the shelf: a width of 300 gives x = 35, and a shelf narrower than the popover
  // gives a negative x, so it sticks out on both sides.
  popover_->move(mapToGlobal(QPoint((width() - kPopoverWidth) / 2, height())));
  popover_->show();
  renameField_->setFocus();
}

void FinderCharacterShelf::rename() {
  const auto app = model_.finderApp();
  if (!renaming_ || !app) return;
  LocalApp look = *app;
  // The face, style and badges come from the character being renamed. Passing the Finder's record
  // as it is would hand over the look now in use, which may belong to another character.
  look.finderFace = renaming_->face;
  look.style = renaming_->style;
  look.badgeOptions = renaming_->badges;
  if (run([&] { model_.saveCharacter(renameField_->text().toStdString(), look, renaming_->id); })) {
    // Reached only on success; after a failure the popover and its target stay, so the user can
    // try another name.
    renaming_.reset();
    popover_->hide();
  }
}

// Only exceptions derived from std::exception are turned into a message; others pass through to
// the caller.
template <class F>
bool FinderCharacterShelf::run(F operation) {
  try {
    operation();
  } catch (const std::exception& failure) {
    showError(failure.what());
    return false;
  }
  showError({});
  return true;
}

void FinderCharacterShelf::showError(const std::string& message) {
  // Kept so that startRenaming() knows whether a message is still standing.
  errorText_ = message;
  errorLine_->setText(text(message));
  errorLine_->setVisible(!message.empty());
  renameError_->setText(text(message));
  renameError_->setVisible(!message.empty());
}

}  // namespace kd
