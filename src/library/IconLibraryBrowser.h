// The state of the icon library sheet for one application: the built-in, community and
// online icons of the "Icons" tab with their filters and selections, the picks that end
// the sheet, keeping online results in "My Icons", removal requests and the review
// status of the user's contributions. The sheet's views show it and call its actions.
#pragma once

#include "library/LibraryIcon.h"
#include "library/LibraryRequest.h"
#include "library/MacIconPages.h"
#include "library/MacIconResult.h"
#include "library/PersonalIconStore.h"
#include "library/receipts/SubmissionReceipt.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QNetworkReply;

namespace kd {

class UserDefaults;

inline const QString kIconsTab = QStringLiteral("Icons");
inline const QString kDiscoverSetsTab = QStringLiteral("Discover Sets");
inline const QString kMyIconsTab = QStringLiteral("My Icons");

// The outside catalogue's home and terms pages.
inline const QUrl kMacIconsHome{QStringLiteral("https://macosicons.com/")};
inline const QUrl kMacIconsTerms{QStringLiteral("https://macosicons.com/terms")};

class IconLibraryBrowser : public QObject {
  Q_OBJECT
 public:
  using Use = std::function<void(const LibraryIcon&, const QByteArray&)>;

  struct Services {
    LibraryService service;
    const UserDefaults& defaults;
    PersonalIconStore store;
    // Where downloads wait for their conversion.
    QString temporaryFolder;
    // The address removal requests are mailed to.
    QString removalAddress;
    QString libraryFolder = kLibraryFolder;
  };

  // `use` gets a pick's icon and artwork; `dismiss` closes the sheet, after a pick too.
  IconLibraryBrowser(QString appName, std::vector<std::string> appTags, Services services, Use use,
                     std::function<void()> dismiss, QObject* parent = nullptr);
  ~IconLibraryBrowser() override;

  const QString& appName() const { return appName_; }
  const QString& tab() const { return tab_; }
  const std::vector<LibraryIcon>& bundled() const { return bundled_; }
  const std::vector<LibraryIcon>& community() const { return community_; }
  const std::optional<LibraryIcon>& selected() const { return selected_; }
  const std::optional<MacIconResult>& selectedOnline() const { return selectedOnline_; }
  const QString& query() const { return query_; }
  const QString& message() const { return message_; }
  bool suggested() const { return suggested_; }
  bool loading() const { return loading_; }
  bool showReceipts() const { return showReceipts_; }
  const std::vector<SubmissionReceipt>& receipts() const { return receipts_; }
  const std::optional<QUrl>& saving() const { return saving_; }
  const QSet<QUrl>& savedOnline() const { return savedOnline_; }
  MacIconPages& online() { return online_; }
  const PersonalIconStore& store() const { return services_.store; }
  const QString& libraryFolder() const { return services_.libraryFolder; }
  const QUrl& serviceHost() const { return services_.service.host; }

  void setTab(const QString& tab);
  void setSuggested(bool suggested);
  void setQuery(const QString& query);
  void setShowReceipts(bool show);

  // The built-in then community icons tagged for the application.
  std::vector<LibraryIcon> matches() const;
  // The icon grid: the tagged icons or all of them, filtered by the query.
  std::vector<LibraryIcon> shown() const;
  // The online results the query keeps.
  std::vector<MacIconResult> onlineShown() const;
  // The title over an empty "Icons" tab.
  QString emptyTitle() const;
  // The selections whose detail bars show: set, and still in their shown list.
  std::optional<LibraryIcon> shownSelection() const;
  std::optional<MacIconResult> shownOnlineSelection() const;
  // The save button of the online detail bar for `result`.
  QString saveLabel(const MacIconResult& result) const;
  bool saveEnabled(const MacIconResult& result) const;
  // A receipt's line: its name or "Icon", and its status in title case.
  static QString receiptLine(const SubmissionReceipt& receipt);

  // What opening the sheet starts: the community catalogue, the online results the
  // service holds already, and which of them are kept.
  void open();
  void refresh();
  void choose(const LibraryIcon& icon);
  void updateReceipts();
  void reloadSavedOnline();
  void selectLibraryIcon(const LibraryIcon& icon);
  void selectOnlineResult(const MacIconResult& result);
  void useOnlineResult(const MacIconResult& result);
  void saveOnlineResult(const MacIconResult& result);
  void searchOnline();
  // Opens a mail to the maintainers asking to take `icon` down.
  void requestRemoval(const LibraryIcon& icon);
  // The "mailto:" address requestRemoval opens.
  QUrl removalMail(const LibraryIcon& icon) const;
  void clearSearch();
  void close();
  // Hands a pick to the caller and closes the sheet.
  void finish(const LibraryIcon& icon, const QByteArray& data);

 signals:
  // Any of the state above changed.
  void changed();

 private:
  void setLoading(bool loading);
  void fail(const QString& message);
  void nextReceipt(std::vector<SubmissionReceipt> working, std::size_t index);

  QString appName_;
  std::vector<std::string> appTags_;
  Services services_;
  Use use_;
  std::function<void()> dismiss_;
  MacIconPages online_;
  QSet<QUrl> savedOnline_;
  std::optional<QUrl> saving_;
  std::optional<MacIconResult> selectedOnline_;
  QString tab_ = kIconsTab;
  std::vector<LibraryIcon> bundled_;
  std::vector<LibraryIcon> community_;
  std::optional<LibraryIcon> selected_;
  QString query_;
  QString message_;
  bool suggested_ = true;
  bool loading_ = false;
  bool showReceipts_ = false;
  std::vector<SubmissionReceipt> receipts_;
  QPointer<QNetworkReply> communityReply_;
  QPointer<QNetworkReply> pickReply_;
};

}  // namespace kd
