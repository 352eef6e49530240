/*
 * Collects search results over several requests and reports progress through `changed`. `load`
 * marks the object busy and `request` fetches one page, whose callback merges it into the list. In
 * cached-only mode that callback may request the next page; otherwise `finish` ends the load. The
 * page number outlives a load, so the next one continues where the last stopped.
 */
#include "library/MacIconPages.h"

#include "json/JsonFile.h"

#include <QNetworkReply>

#include <set>

namespace kd {

MacIconPages::MacIconPages(LibraryService service, QObject* parent) : QObject(parent), service_(std::move(service)) {}

// The answer callback captures `this`, so a running request is cancelled here; on cancellation it
// returns before touching a member.
MacIconPages::~MacIconPages() { cancelLibraryRequest(reply_); }

void MacIconPages::load(const QString& app, bool cachedOnly) {
  if (busy_) return;
  busy_ = true;
  errorMessage_.reset();
  emit changed();
  request(app, cachedOnly, 0);
}

void MacIconPages::request(const QString& app, bool cachedOnly, int pagesLoaded) {
  QUrl url = service_.endpoint("macosicons/search");
  // The name is encoded in full, so one holding "&", "+" or "=" arrives whole.
  QByteArray query = "app=" + QUrl::toPercentEncoding(app) + "&page=" + QByteArray::number(nextPage_);
  if (cachedOnly) query += "&cached=1";
  url.setQuery(QString::fromLatin1(query));
  QNetworkRequest search(url);
  search.setTransferTimeout(service_.scaled(kTimeout));
  reply_ = libraryRequest(service_.network, search, [this, app, cachedOnly, pagesLoaded](const LibraryAnswer& answer) {
    if (answer.cancelled) return;
    std::optional<QString> failure;
    if (!answer.body) failure = answer.error;
    // An empty successful body is neither a page nor a failure: the load ends with the results and
    // page number unchanged.
    if (answer.body && !answer.body->isEmpty()) {
      try {
        const std::vector<MacIconResult> page =
            decodeJsonText<std::vector<MacIconResult>>(std::string_view(answer.body->constData(), answer.body->size()));
        std::set<QUrl> held;
        for (const MacIconResult& result : results_) held.insert(result.artwork);
        bool anyNew = false;
        for (const MacIconResult& result : page) {
          // Artwork addresses identify results, so repeats are dropped both against earlier pages
          // and within this one.
          if (!held.insert(result.artwork).second) continue;
          results_.push_back(result);
          anyNew = true;
        }
        searched_ = true;
        // The size counts repeats too: 50 results with 10 already held still make a full page. A
        // full page of nothing but repeats ends the paging.
        hasMore_ = static_cast<int>(page.size()) >= kPageSize && anyNew;
        ++nextPage_;
        // `pagesLoaded` starts at 0, so the twentieth page sees 19 + 1 < 20 fail and stops. Until
        // then `busy_` stays set between pages.
        if (cachedOnly && hasMore_ && pagesLoaded + 1 < kCachedPageLimit) {
          emit changed();
          request(app, cachedOnly, pagesLoaded + 1);
          return;
        }
      } catch (const JsonError& error) {
        // Decoding comes before any change to the members, so a bad page leaves the earlier
        // results and `nextPage_` as they were.
        failure = QString::fromUtf8(error.what());
      }
    }
    if (failure && !cachedOnly) errorMessage_ = failure;
    finish();
  });
}

void MacIconPages::finish() {
  // Cleared before the signal, so a slot connected to `changed` can start the next load at once.
  busy_ = false;
  emit changed();
}

}  // namespace kd
