/*
 * Holds the sheet's lists, filters and selections as members and reports every new value through
 * one changed() signal; the filtered lists are worked out afresh on each call and never stored.
 * Service requests run asynchronously, and their callbacks hold a QPointer to the browser, so an
 * answer arriving after the sheet is gone is dropped. A pick from disk, the service or the online
 * results ends in finish(), which passes on the bytes and then closes the sheet. A failed pick,
 * catalogue refresh or save ends in fail(), which keeps the sheet open with a message.
 */
#include "library/IconLibraryBrowser.h"

#include "artwork/import/CustomIconError.h"
#include "artwork/import/ImportedImage.h"
#include "library/LibraryEndpoints.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QFile>
#include <QImageReader>
#include <QNetworkReply>

#include <exception>

namespace kd {
namespace {

// An empty query is contained in every text, so the callers return early for one instead of
// filtering.
bool contains(const std::string& text, const QString& query) {
  return QString::fromStdString(text).contains(query, Qt::CaseInsensitive);
}

// Decodes the bytes in full, so a file named ".png" that holds HTML is refused. The buffer must be
// open for reading before the reader uses it.
bool opensAsImage(const QByteArray& data) {
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  return !readImportedImage(reader).image.isNull();
}

// Borrows the importer's own sentence, so a bad built-in file reads the same as a bad import.
QString unreadableText() { return QString::fromUtf8(CustomIconError(CustomIconError::Case::unreadable).what()); }

}  // namespace

// Members are initialised in the order of their declaration, so services_ must stay declared above
// online_, bundled_ and receipts_, which read it; the parameter itself has been moved from by
// then. The defaults are held by reference and must outlive the browser.
IconLibraryBrowser::IconLibraryBrowser(QString appName, std::vector<std::string> appTags, Services services, Use use,
                                       std::function<void()> dismiss, QObject* parent)
    : QObject(parent),
      appName_(std::move(appName)),
      appTags_(std::move(appTags)),
      services_(std::move(services)),
      use_(std::move(use)),
      dismiss_(std::move(dismiss)),
      online_(services_.service),
      bundled_(builtInLibrary(services_.libraryFolder)),
      receipts_(SubmissionReceipt::saved(services_.defaults)) {
  // Views listen to this object alone; changes in the online pages reach them through its own
  // signal.
  connect(&online_, &MacIconPages::changed, this, &IconLibraryBrowser::changed);
}

IconLibraryBrowser::~IconLibraryBrowser() {
  // The pointers are null once a reply has been deleted. Status requests and saves are not tracked
  // here; their callbacks return when they find the browser gone.
  for (QNetworkReply* reply : {communityReply_.data(), pickReply_.data()}) {
    if (reply) cancelLibraryRequest(reply);
  }
}

void IconLibraryBrowser::setTab(const QString& tab) {
  if (tab == tab_) return;
  tab_ = tab;
  emit changed();
  // The store may have changed while another tab was in front. This signals a second time only if
  // the saved set differs.
  if (tab_ == kIconsTab) reloadSavedOnline();
}

void IconLibraryBrowser::setSuggested(bool suggested) {
  if (suggested == suggested_) return;
  suggested_ = suggested;
  emit changed();
}

void IconLibraryBrowser::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  emit changed();
}

void IconLibraryBrowser::setShowReceipts(bool show) {
  if (show == showReceipts_) return;
  showReceipts_ = show;
  emit changed();
  // Hiding the receipts again does not stop a round that is under way.
  if (show) updateReceipts();
}

std::vector<LibraryIcon> IconLibraryBrowser::matches() const {
  std::vector<LibraryIcon> icons;
  for (const auto* list : {&bundled_, &community_}) {
    for (const LibraryIcon& icon : *list) {
      if (icon.matches(appTags_)) icons.push_back(icon);
    }
  }
  return icons;
}

std::vector<LibraryIcon> IconLibraryBrowser::shown() const {
  std::vector<LibraryIcon> base = suggested_ ? matches() : bundled_;
  if (!suggested_) base.insert(base.end(), community_.begin(), community_.end());
  if (query_.isEmpty()) return base;
  // True erases the icon. One without a collection is searched as "Community", so that word finds
  // the service's icons although no field holds it.
  std::erase_if(base, [&](const LibraryIcon& icon) {
    if (contains(icon.name, query_) || contains(icon.designer, query_) ||
        contains(icon.collection.value_or("Community"), query_)) {
      return false;
    }
    // An icon without tags gives true here and is dropped, since its name, designer and collection
    // have already failed.
    return std::none_of(icon.tags.begin(), icon.tags.end(),
                        [&](const std::string& tag) { return contains(tag, query_); });
  });
  return base;
}

std::vector<MacIconResult> IconLibraryBrowser::onlineShown() const {
  std::vector<MacIconResult> results = online_.results();
  if (query_.isEmpty()) return results;
  // The collection name is the same for every result, so a query found in it keeps the whole list.
  std::erase_if(results, [&](const MacIconResult& result) {
    return !contains(result.name, query_) && !contains(result.byline(), query_) && !contains(kOnlineCollection, query_);
  });
  return results;
}

// The order decides: without a query, a finished online search outranks the tag message, which
// would otherwise still show with the filter on. With a query both tests fail and the last title
// is used.
QString IconLibraryBrowser::emptyTitle() const {
  if (query_.isEmpty() && online_.searched()) return "No icons found for " + appName_;
  if (suggested_ && query_.isEmpty() && matches().empty()) return "No icons tagged for " + appName_;
  return QStringLiteral("No matching icons");
}

// The stored selection survives being filtered out, so it returns when the filter is cleared. The
// copy from the list is returned, so a refreshed catalogue supplies the current fields.
std::optional<LibraryIcon> IconLibraryBrowser::shownSelection() const {
  if (!selected_) return std::nullopt;
  for (const LibraryIcon& icon : shown()) {
    if (icon.id == selected_->id) return icon;
  }
  return std::nullopt;
}

std::optional<MacIconResult> IconLibraryBrowser::shownOnlineSelection() const {
  if (!selectedOnline_) return std::nullopt;
  for (const MacIconResult& result : onlineShown()) {
    // Online results are told apart by their artwork address, which also keys savedOnline_ and
    // saving_.
    if (result.artwork == selectedOnline_->artwork) return result;
  }
  return std::nullopt;
}

QString IconLibraryBrowser::saveLabel(const MacIconResult& result) const {
  if (savedOnline_.contains(result.artwork)) return QStringLiteral("Saved to My Icons");
  // An empty saving_ equals no address, so this holds only for the one result being saved.
  if (saving_ == result.artwork) return QStringLiteral("Saving…");
  return QStringLiteral("Save to My Icons");
}

// The lock covers all results: a running save or a loading pick disables the button for each of
// them.
bool IconLibraryBrowser::saveEnabled(const MacIconResult& result) const {
  return !saving_ && !loading_ && !savedOnline_.contains(result.artwork);
}

QString IconLibraryBrowser::receiptLine(const SubmissionReceipt& receipt) {
  QStringList words = QString::fromStdString(receipt.status).split(' ');
  // "in review" becomes "In Review". Double spaces yield empty words, which pass through unharmed
  // and keep the spacing.
  for (QString& word : words) word = word.left(1).toUpper() + word.mid(1).toLower();
  return QString::fromStdString(receipt.name.value_or("Icon")) + " · " + words.join(' ');
}

void IconLibraryBrowser::open() {
  refresh();
  // True asks only for results already held; searchOnline() passes false for a full search.
  online_.load(appName_, true);
  reloadSavedOnline();
}

void IconLibraryBrowser::refresh() {
  // Without this, the answer to an older refresh could arrive last and replace the newer list.
  if (communityReply_) cancelLibraryRequest(communityReply_);
  QPointer self(this);
  // A failure leaves the previous community icons in place and only sets the message.
  communityReply_ =
      fetchCommunityIcons(services_.service, [self](std::variant<std::vector<LibraryIcon>, QString> outcome) {
        if (!self) return;
        if (auto* icons = std::get_if<std::vector<LibraryIcon>>(&outcome)) {
          self->community_ = std::move(*icons);
          emit self->changed();
        } else {
          self->fail(std::get<QString>(outcome));
        }
      });
}

void IconLibraryBrowser::choose(const LibraryIcon& icon) {
  setLoading(true);
  if (icon.bundled()) {
    QFile file(services_.libraryFolder + "/" + QString::fromStdString(icon.id) + ".png");
    const bool read = file.open(QIODevice::ReadOnly);
    const QByteArray data = read ? file.read(kMaxImportedFileBytes) : QByteArray();
    // Loading ends before each of the three exits below, so neither a failure nor a pick leaves
    // the buttons locked.
    setLoading(false);
    if (!read) return fail(file.errorString());
    if (!opensAsImage(data)) return fail(unreadableText());
    return finish(icon, data);
  }
  QPointer self(this);
  // The icon is captured by value because the caller's reference may be gone when the answer
  // comes. No image check is needed here: unreadable artwork arrives as a failure text.
  pickReply_ = fetchLibraryArtwork(services_.service, icon.id, [self, icon](std::variant<QByteArray, QString> outcome) {
    if (!self) return;
    self->setLoading(false);
    if (const QString* failure = std::get_if<QString>(&outcome)) return self->fail(*failure);
    self->finish(icon, std::get<QByteArray>(outcome));
  });
}

// The pick is handed over before the sheet is dismissed; either callback may be empty.
void IconLibraryBrowser::finish(const LibraryIcon& icon, const QByteArray& data) {
  if (use_) use_(icon, data);
  close();
}

// Starts from the stored receipts and works on a copy, so the shown list changes once, when the
// round is complete. The new statuses are not written back.
void IconLibraryBrowser::updateReceipts() {
  std::vector<SubmissionReceipt> working = SubmissionReceipt::saved(services_.defaults);
  if (working.empty()) {
    receipts_.clear();
    emit changed();
    return;
  }
  nextReceipt(std::move(working), 0);
}

// One status request at a time, each after the answer before it.
void IconLibraryBrowser::nextReceipt(std::vector<SubmissionReceipt> working, std::size_t index) {
  // With three receipts, indexes 0 to 2 each send a request and index 3 publishes the list.
  if (index == working.size()) {
    receipts_ = std::move(working);
    emit changed();
    return;
  }
  QPointer self(this);
  // Copied out first: the call below moves the vector into its callback, and the order in which
  // arguments are evaluated is not fixed.
  const std::string token = working[index].receipt;
  fetchSubmissionStatus(services_.service, token,
                        [self, working = std::move(working), index](std::optional<std::string> status) mutable {
                          if (!self) return;
                          // No status means the request failed; the old one stays and the round
                          // goes on.
                          if (status) working[index].status = *status;
                          self->nextReceipt(std::move(working), index + 1);
                        });
}

void IconLibraryBrowser::reloadSavedOnline() {
  try {
    // Filled apart from the member, so an exception halfway leaves savedOnline_ whole.
    QSet<QUrl> saved;
    for (const PersonalIcon& icon : services_.store.entries()) {
      if (icon.online) saved.insert(icon.online->artwork);
    }
    if (saved == savedOnline_) return;
    savedOnline_ = std::move(saved);
    emit changed();
  } catch (const std::exception&) {
    // The saved marks stay as they were; the "My Icons" tab shows the store's trouble.
  }
}

// Each select method clears the other selection, so at most one detail bar can show.
void IconLibraryBrowser::selectLibraryIcon(const LibraryIcon& icon) {
  selected_ = icon;
  selectedOnline_.reset();
  emit changed();
}

void IconLibraryBrowser::selectOnlineResult(const MacIconResult& result) {
  selectedOnline_ = result;
  selected_.reset();
  emit changed();
}

void IconLibraryBrowser::useOnlineResult(const MacIconResult& result) {
  setLoading(true);
  QPointer self(this);
  pickReply_ = downloadIconData(result, services_.service.network, services_.temporaryFolder,
                                [self, icon = result.libraryIcon()](std::variant<QByteArray, QString> outcome) {
                                  if (!self) return;
                                  self->setLoading(false);
                                  if (const QString* failure = std::get_if<QString>(&outcome)) {
                                    return self->fail(*failure);
                                  }
                                  self->finish(icon, std::get<QByteArray>(outcome));
                                });
}

void IconLibraryBrowser::saveOnlineResult(const MacIconResult& result) {
  // saving_ is both the lock and the mark of which result shows "Saving…".
  if (saving_) return;
  saving_ = result.artwork;
  emit changed();
  QPointer self(this);
  keepOnlineResult(services_.store, result, services_.service.network, services_.temporaryFolder, this,
                   [self, artwork = result.artwork](std::optional<QString> failure) {
                     if (!self) return;
                     // Cleared before either outcome is reported, so a failed save can be tried
                     // again.
                     self->saving_.reset();
                     if (failure) return self->fail(*failure);
                     self->savedOnline_.insert(artwork);
                     emit self->changed();
                   });
}

void IconLibraryBrowser::searchOnline() { online_.load(appName_, false); }

// The subject is encoded before it is set: "R&D #1" goes in as "R%26D%20%231", and strict mode
// takes it as already encoded.
QUrl IconLibraryBrowser::removalMail(const LibraryIcon& icon) const {
  const QString subject =
      "Kaleidrop icon removal: " + QString::fromStdString(icon.name) + " (" + QString::fromStdString(icon.id) + ")";
  QUrl mail;
  mail.setScheme(QStringLiteral("mailto"));
  mail.setPath(services_.removalAddress);
  // Every reserved character encoded, so "&", "+" and "#" in a name arrive as written.
  mail.setQuery("subject=" + QString::fromLatin1(QUrl::toPercentEncoding(subject)), QUrl::StrictMode);
  return mail;
}

void IconLibraryBrowser::requestRemoval(const LibraryIcon& icon) {
  const QUrl mail = removalMail(icon);
  // Without a configured address nothing opens and no message is set.
  if (mail.isValid() && !services_.removalAddress.isEmpty()) QDesktopServices::openUrl(mail);
}

void IconLibraryBrowser::clearSearch() { setQuery({}); }

void IconLibraryBrowser::close() {
  if (dismiss_) dismiss_();
}

void IconLibraryBrowser::setLoading(bool loading) {
  if (loading == loading_) return;
  loading_ = loading;
  emit changed();
}

// The message stays until another failure replaces it; a later success does not clear it.
void IconLibraryBrowser::fail(const QString& message) {
  message_ = message;
  emit changed();
}

}  // namespace kd
