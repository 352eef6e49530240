// The online search's results for one library sheet, received page by page.
#pragma once

#include "library/LibraryRequest.h"
#include "library/MacIconResult.h"

#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

class QNetworkReply;

namespace kd {

class MacIconPages : public QObject {
  Q_OBJECT
 public:
  // A full page; a shorter one is the last.
  static constexpr int kPageSize = 50;
  // A cached-only load stops here even when the service keeps answering full pages.
  static constexpr int kCachedPageLimit = 20;
  static constexpr std::chrono::milliseconds kTimeout{20000};

  explicit MacIconPages(LibraryService service, QObject* parent = nullptr);
  ~MacIconPages() override;

  const std::vector<MacIconResult>& results() const { return results_; }
  bool searched() const { return searched_; }
  bool hasMore() const { return hasMore_; }
  bool busy() const { return busy_; }
  const std::optional<QString>& errorMessage() const { return errorMessage_; }
  int nextPage() const { return nextPage_; }

  // Loads the next page for `app`, or in cached-only mode every page the service already
  // holds. Does nothing while a load runs. Failures show in errorMessage in normal mode
  // only.
  void load(const QString& app, bool cachedOnly);

 signals:
  // Any of the members above changed.
  void changed();

 private:
  void request(const QString& app, bool cachedOnly, int pagesLoaded);
  void finish();

  LibraryService service_;
  std::vector<MacIconResult> results_;
  bool searched_ = false;
  bool hasMore_ = false;
  bool busy_ = false;
  std::optional<QString> errorMessage_;
  int nextPage_ = 1;
  QPointer<QNetworkReply> reply_;
};

}  // namespace kd
