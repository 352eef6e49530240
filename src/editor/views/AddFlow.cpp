/*
 * Builds two stacked pages, a pair of cards and a scrolling list of live icons, with one status
 * label beneath them both. Clicks on cards and rows turn into calls on the editor model, and the
 * model's noteChanged signal carries the outcome back into the label. step_ says which page shows,
 * and setStep is the one place that changes it after construction. The rows and their icons are
 * made once, in the constructor.
 */
#include "editor/views/AddFlow.h"

#include "artwork/controls/CardIntroduction.h"
#include "artwork/controls/StudioMark.h"
#include "editor/views/AddLiveIconTitle.h"
#include "editor/views/OnboardingCard.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace kd {

namespace {

// What one row shows and what a click on it adds. detail is a bare pointer, so its text must
// outlive the row; liveRows gives it string literals. title owns its text because some names come
// from the model or the player.
struct LiveRow {
  LiveChoice choice;
  std::string title;
  const char* detail;
};

const char* const kLiveDetail =
    "Bring supported apps to life in the Dock. Watch your AI usage, see when someone’s typing, or spin the record "
    "that’s playing.";
const char* const kCustomDetail = "Remake any app icon with colors, shaders, and decorations.";

// Puts the products first, then five fixed apps, then the music players. This order is the one the
// user sees, since makeLive adds a button for each row as it comes.
std::vector<LiveRow> liveRows(const EditorModel& model) {
  using Kind = LiveChoice::Kind;
  std::vector<LiveRow> rows;
  for (const auto& each : enumCases(Product{})) {
    rows.push_back(
        {{.kind = Kind::product, .product = each.value}, model.productName(each.value), "Usage and activity"});
  }
  rows.push_back({{.kind = Kind::mail}, "Mail", "Write, receive, and check for mail on the envelope"});
  rows.push_back({{.kind = Kind::safari}, "Safari", "Build a compass that follows page loads and downloads"});
  rows.push_back({{.kind = Kind::messages}, "Messages", "Typing dots and a hop for new messages"});
  rows.push_back({{.kind = Kind::finder}, "Finder", "A little face that follows your pointer"});
  rows.push_back({{.kind = Kind::chrome}, "Google Chrome", "Spin while a page loads in your browser"});
  for (const auto& each : enumCases(MusicPlayer{})) {
    rows.push_back({{.kind = Kind::player, .player = each.value},
                    std::string(title(each.value)),
                    "Album art for the current track"});
  }
  return rows;
}

// One row of the live step: the app's icon, its title and detail, a chevron.
class LiveRowButton : public QAbstractButton {
 public:
  // The text set here is never drawn by paintEvent; the labels show it. It still matters, because
  // liveRowTitles and clickLiveRow find rows by their text.
  LiveRowButton(const QString& title, const QString& detail, const QPixmap& icon, QWidget* parent)
      : QAbstractButton(parent) {
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(12);
    auto* image = new QLabel(this);
    image->setFixedSize(40, 40);
    image->setAlignment(Qt::AlignCenter);
    if (icon.isNull()) {
      // No such application here: a dashed outline where its icon would be.
      QPixmap dashed(40, 40);
      // A new pixmap starts with undefined content, so it has to be cleared before the outline is
      // drawn.
      dashed.fill(Qt::transparent);
      QPainter p(&dashed);
      p.setRenderHint(QPainter::Antialiasing);
      QColor secondary = palette().color(QPalette::WindowText);
      secondary.setAlphaF(0.45f);
      p.setPen(QPen(secondary, 1.6, Qt::DashLine));
      // Centres the outline in the label: 7 + 26 + 7 = 40.
      p.drawRoundedRect(QRectF(7, 7, 26, 26), 6, 6);
      image->setPixmap(dashed);
    } else {
      image->setPixmap(icon.scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    layout->addWidget(image);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* name = new QLabel(title, this);
    QFont headline = name->font();
    headline.setBold(true);
    name->setFont(headline);
    text->addWidget(name);
    auto* caption = new QLabel(detail, this);
    caption->setWordWrap(true);
    caption->setForegroundRole(QPalette::PlaceholderText);
    text->addWidget(caption);
    layout->addLayout(text, 1);
    auto* chevron = new QLabel(QString::fromUtf8("\u203A"), this);
    chevron->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(chevron);
    // Mouse events over a label go to the button, so the whole row is one click target. This has
    // to come after the labels are made, since findChildren sees only those that exist.
    for (QLabel* each : findChildren<QLabel*>()) each->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  // Draws the plate alone; the labels are child widgets and paint themselves on top. The tint is
  // taken from the text colour at low opacity, so it contrasts with light and dark backgrounds
  // alike.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 9, 9);
    QColor plate = palette().color(QPalette::WindowText);
    plate.setAlphaF(underMouse() ? 0.09f : 0.05f);
    p.fillPath(shape, plate);
  }
};

}  // namespace

// The callbacks and samples are moved into members first, because makeChoice and makeLive read
// them from there.
AddFlow::AddFlow(EditorModel& model, QWidget* parent, std::function<bool()> reduceMotion, std::function<double()> now,
                 OnboardingSamples samples)
    : QWidget(parent),
      model_(model),
      reduceMotion_(std::move(reduceMotion)),
      now_(std::move(now)),
      samples_(std::move(samples)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  pages_ = new QStackedLayout;
  choice_ = makeChoice();
  live_ = makeLive();
  // A stacked layout shows the first widget it is given, so the choice page must go in first to
  // agree with the initial value of step_.
  pages_->addWidget(choice_);
  pages_->addWidget(live_);
  layout->addLayout(pages_, 1);
  status_ = new QLabel(this);
  status_->setWordWrap(true);
  layout->addWidget(status_);
  // An empty note hides the label, which then takes no room; flowHeight relies on that hidden
  // state.
  const auto showNote = [this] {
    status_->setText(QString::fromStdString(model_.note()));
    status_->setVisible(!status_->text().isEmpty());
  };
  connect(&model_, &EditorModel::noteChanged, this, showNote);
  // Picks up a note set before this flow existed, for which no signal would arrive.
  showNote();
}

// Makes the first page. The mark, the cards and their introductions all receive the same clock and
// the same reduced motion test.
QWidget* AddFlow::makeChoice() {
  auto* page = new QWidget(this);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  auto* heading = new QHBoxLayout;
  heading->setSpacing(12);
  auto* mark = new StudioMark(true, reduceMotion_, now_, page);
  mark->setFixedSize(46, 46);
  heading->addWidget(mark);
  auto* title = new QLabel("An icon studio for your Dock", page);
  QFont large = title->font();
  large.setPointSizeF(large.pointSizeF() * 2.2);
  large.setWeight(QFont::Medium);
  title->setFont(large);
  heading->addWidget(title, 1);
  column->addLayout(heading);

  auto* cards = new QHBoxLayout;
  cards->setSpacing(14);
  auto* live = new OnboardingCard(QString::fromUtf8(kLiveDetail), true, reduceMotion_, samples_, page, now_);
  auto* custom = new OnboardingCard(QString::fromUtf8(kCustomDetail), false, reduceMotion_, samples_, page, now_);
  for (OnboardingCard* card : {live, custom}) {
    new CardIntroduction(card, reduceMotion_, now_);
    cards->addWidget(card);
  }
  column->addLayout(cards);
  connect(live, &OnboardingCard::clicked, this, [this] { clickCard(true); });
  connect(custom, &OnboardingCard::clicked, this, [this] { clickCard(false); });

  auto* gallery = new QToolButton(page);
  gallery->setText(QString::fromUtf8("\u25A6  Explore Vitrinelle"));
  gallery->setAccessibleName("Explore Vitrinelle");
  gallery->setAutoRaise(true);
  connect(gallery, &QToolButton::clicked, this, &AddFlow::galleryRequested);
  column->addWidget(gallery, 0, Qt::AlignLeft);
  column->addStretch();
  return page;
}

// Makes the second page: a back button, the heading, an introduction and the list, which takes the
// remaining height.
QWidget* AddFlow::makeLive() {
  auto* page = new QWidget(this);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  auto* back = new QPushButton(QString::fromUtf8("\u2039  Back"), page);
  back->setAccessibleName("Back");
  column->addWidget(back, 0, Qt::AlignLeft);
  connect(back, &QPushButton::clicked, this, &AddFlow::goBack);

  column->addWidget(new AddLiveIconTitle(true, reduceMotion_, page));
  auto* intro = new QLabel(
      "Each Live Icon responds to a particular app. See your AI usage, follow a download, or watch "
      "the record turn as your music plays.",
      page);
  intro->setWordWrap(true);
  intro->setForegroundRole(QPalette::PlaceholderText);
  column->addWidget(intro);

  auto* scroll = new QScrollArea(page);
  scroll->setFrameShape(QFrame::NoFrame);
  // The list follows the viewport's width, so long captions wrap; with the horizontal bar off,
  // nothing wider could be scrolled into view.
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* list = new QWidget(scroll);
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 12, 0);
  rows->setSpacing(6);
  for (const LiveRow& row : liveRows(model_)) {
    QPixmap icon;
    // A choice without a path keeps a null icon, which the row draws as a dashed outline. The row
    // can still be clicked.
    if (const auto path = model_.liveChoicePath(row.choice)) {
      const qreal scale = devicePixelRatioF();
      icon = QPixmap::fromImage(model_.applicationIcon(*path, qRound(40 * scale)));
      icon.setDevicePixelRatio(scale);
    }
    auto* button = new LiveRowButton(QString::fromStdString(row.title), QString::fromUtf8(row.detail), icon, list);
    // The click handler needs its own copy, since the vector of rows is gone once the loop ends.
    const LiveChoice choice = row.choice;
    connect(button, &QAbstractButton::clicked, this, [this, choice] {
      // The AI products' operation writes the status line itself in every outcome.
      if (choice.kind != LiveChoice::Kind::product) model_.clearNote();
      model_.addLiveChoice(choice);
    });
    rows->addWidget(button);
  }
  rows->addStretch();
  scroll->setWidget(list);
  column->addWidget(scroll, 1);
  return page;
}

// Setting the current step again does nothing, so stepChanged marks a real change. It is emitted
// last, when step() and the visible page already agree.
void AddFlow::setStep(AddStep step) {
  if (step_ == step) return;
  step_ = step;
  pages_->setCurrentWidget(step == AddStep::choice ? choice_ : live_);
  // Moves the focus inside the flow, so that an Escape the page doesn't handle travels up to
  // keyPressEvent.
  if (step == AddStep::live) live_->setFocus();
  emit stepChanged();
}

// The live step scrolls its list, so it reports the height it has now, whatever the width. The
// choice step adds up its page and, if shown, the status label with the 16 points of layout
// spacing: a label 34 high adds 50. isHidden is used because isVisible would also be false while
// the window itself isn't shown.
int AddFlow::flowHeight(int width) const {
  if (step_ == AddStep::live) return height();
  const int status = status_->isHidden() ? 0 : status_->heightForWidth(width) + 16;
  return choice_->layout()->totalHeightForWidth(width) + status;
}

QString AddFlow::statusLine() const { return status_->text(); }

// The back button is a QAbstractButton too and is told apart by its text, so that text must stay
// the same here and in makeLive.
QStringList AddFlow::liveRowTitles() const {
  QStringList titles;
  for (const auto* each : live_->findChildren<QAbstractButton*>()) {
    if (each->text() != QString::fromUtf8("\u2039  Back")) titles.append(each->text());
  }
  return titles;
}

// Goes through click(), so the same handler runs as for the mouse. An unknown title does nothing.
void AddFlow::clickLiveRow(const QString& title) {
  for (auto* each : live_->findChildren<QAbstractButton*>()) {
    if (each->text() == title) each->click();
  }
}

// Both pages share the status label, so the note is cleared to keep a message from the live step
// off the choice page.
void AddFlow::goBack() {
  model_.clearNote();
  setStep(AddStep::choice);
}

// Escape leaves the live step from wherever the focus is inside the flow.
void AddFlow::keyPressEvent(QKeyEvent* event) {
  // Returning here leaves the event accepted, so a parent doesn't act on the same Escape. On the
  // choice step the key goes on to the base class.
  if (event->key() == Qt::Key_Escape && step_ == AddStep::live) {
    goBack();
    return;
  }
  QWidget::keyPressEvent(event);
}

// The live card only turns the page, while the custom card hands over to the model at once. Either
// way an older note goes first, before the model can write a new one.
void AddFlow::clickCard(bool live) {
  model_.clearNote();
  if (live) {
    setStep(AddStep::live);
  } else {
    model_.pickLocalApp();
  }
}

}  // namespace kd
