/*
 * Keeps one profile's signed-in web page and reads usage from it, either on request or when the
 * page tells of a change. A request loads the dashboard, then polls until a fresh load has
 * finished and its rows make a valid reading, the page asks for a sign-in, or time runs out. Two
 * counters guard this asynchronous work: generation_ rises when the connect window opens or closes
 * and on sign-out, finishedNavigations_ with each successful load. Work started under older values
 * is dropped. Signing out ends the page and the profile before their folder is removed.
 */
#include "live/ai/web/WebUsageDashboard.h"

#include "live/ai/web/UsageConnectWindow.h"
#include "live/ai/web/UsageHosts.h"
#include "live/ai/web/UsagePage.h"
#include "platform/desktop/SharedGlContext.h"

#include <QDir>
#include <QFile>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace kd {
namespace {

QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// The web channel's client and the hook the page script posts through, in the script
// world only: the page's own scripts never see it.
QWebEngineScript channelScript() {
  QFile client(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  client.open(QIODevice::ReadOnly);
  QWebEngineScript script;
  script.setName(QStringLiteral("usage-channel"));
  script.setWorldId(QWebEngineScript::ApplicationWorld);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setRunsOnSubFrames(false);
  // The client defines QWebChannel, so its text must come before the line that uses it. The hook
  // exists only once the channel has answered.
  script.setSourceCode(QString::fromUtf8(client.readAll()) +
                       QStringLiteral("\nnew QWebChannel(qt.webChannelTransport, (channel) => {"
                                      " window.usageChangedHandler = channel.objects.usage; });"));
  return script;
}

// The engine writes the last of a profile's state on its own threads a moment after the
// profile is gone; the folder counts as removed once it has stayed away this long.
constexpr auto kSweep = std::chrono::milliseconds(200);
// Three sweeps in a row must find no folder; after 25 repeats, about 5 seconds, the removal stops
// trying.
constexpr int kQuietSweeps = 3;
constexpr int kSweeps = 25;

}  // namespace

WebUsageDashboard::WebUsageDashboard(const QUuid& profile, Product product, const DashboardServices& services)
    : id_(profile),
      product_(product),
      services_(services),
      connectionKey_("usage.connection." + uuidText(profile).toStdString()) {
  const QString folder = storageFolder();
  QDir().mkpath(folder);
  // The sign-in is the profile's alone.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  platform::makeSharedGlContext();
  profile_ = new QWebEngineProfile(uuidText(profile), this);
  profile_->setPersistentStoragePath(folder);
  profile_->setCachePath(folder);
  // Every load wants the page as it is now.
  profile_->setHttpCacheType(QWebEngineProfile::NoCache);
  // Session cookies are stored as well, so a sign-in that relies on them outlives the program's
  // run.
  profile_->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
  QObject::connect(profile_, &QWebEngineProfile::downloadRequested, this,
                   [](QWebEngineDownloadRequest* download) { download->cancel(); });

  page_ = new DashboardPage(profile_, this);
  page_->scripts().insert(channelScript());
  // The name must be the one the channel script looks up in channel.objects.
  web_.registerObject(QStringLiteral("usage"), &channel_);
  page_->setWebChannel(&web_, QWebEngineScript::ApplicationWorld);
  QObject::connect(&channel_, &UsageChannel::changed, this, &WebUsageDashboard::pageChanged);
  // A failed or stopped load clears loading_ but does not raise the count, so a waiting check
  // won't take the page for a fresh one.
  QObject::connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    loading_ = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
    if (!loading_) loadTimeout_.stop();
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) ++finishedNavigations_;
  });
  QObject::connect(page_, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
    if (window_) window_->showHost(url.host());
  });
  loadTimeout_.setSingleShot(true);
  // Stopping makes the engine report the end of the load, which clears loading_ through the
  // handler above.
  QObject::connect(&loadTimeout_, &QTimer::timeout, this, [this] {
    if (page_ && loading_) page_->triggerAction(QWebEnginePage::Stop);
  });
}

WebUsageDashboard::~WebUsageDashboard() {
  delete window_;
  // The engine wants its pages gone before their profile.
  delete page_;
}

QString WebUsageDashboard::storageFolder() const { return services_.storageRoot + "/" + uuidText(id_); }

std::string WebUsageDashboard::connectionKey() const { return connectionKey_; }

// A profile with no stored value counts as not connected.
bool WebUsageDashboard::isConnected() const { return services_.defaults.get(DefaultsKey<bool>{connectionKey_, false}); }

void WebUsageDashboard::setConnected(bool connected) {
  services_.defaults.set(DefaultsKey<bool>{connectionKey_, false}, connected);
}

QUrl WebUsageDashboard::dashboard() const { return usageDashboardAddress(product_); }

void WebUsageDashboard::loadDashboard() {
  if (!page_) return;
  page_->load(QWebEngineHttpRequest(dashboard()));
  // The engine tells of the start later; until then the old page must not be read.
  loading_ = true;
  loadTimeout_.start(services_.loadTimeout);
}

// Without a page the answer comes at once, otherwise when the script returns. If the dashboard is
// destroyed in between, done is not called.
void WebUsageDashboard::snapshot(std::function<void(std::optional<Reading>)> done) {
  if (!page_) {
    done(std::nullopt);
    return;
  }
  QPointer<WebUsageDashboard> self(this);
  page_->runJavaScript(usagePageScript(product_), QWebEngineScript::ApplicationWorld,
                       [self, done = std::move(done)](const QVariant& rows) {
                         if (!self) return;
                         done(usageReading(rows, self->product_, self->id_, QDateTime::currentDateTime()));
                       });
}

void WebUsageDashboard::reading(UsageDone done) {
  // Answers from the event loop, so that done never runs before reading() has returned, as is also
  // the case when check() answers.
  const auto answer = [this, &done](UsageFailure failure) {
    QTimer::singleShot(0, this, [done = std::move(done), failure] { done(failure); });
  };
  if (!isConnected()) return answer(UsageFailure::signedOut);
  // The user is signing in: the page is theirs until the window closes.
  if (window_) return answer(UsageFailure::unavailable);
  // Taken before the load starts: with 4 loads finished, check() waits for the fifth and can't
  // read the page that was there before.
  const Token token{generation_, finishedNavigations_};
  loadDashboard();
  check(token, services_.clock.continuous(), std::move(done));
}

// One round of polling: waits, looks, and either answers or starts the next round. The start time
// is handed on unchanged, so the limit covers all rounds together.
void WebUsageDashboard::check(Token token, double start, UsageDone done) {
  QTimer::singleShot(services_.check, this, [this, token, start, done = std::move(done)]() mutable {
    // Must come before the page is used: signOut() deletes the page, and clears the connection
    // first.
    if (!isConnected() || generation_ != token.generation) return done(UsageFailure::unavailable);
    // The time limit is tested only after a look has come to nothing, so a reading found in the
    // last round still counts.
    const auto goOn = [this, token, start](UsageDone answer) {
      if (services_.clock.continuous() - start >= services_.giveUp) return answer(UsageFailure::unavailable);
      check(token, start, std::move(answer));
    };
    if (loading_ || finishedNavigations_ <= token.navigations) return goOn(std::move(done));
    const QString path = page_->url().path();
    // A redirect to a sign-in page ends the wait at once instead of running to the time limit.
    if (path.contains("login") || path.contains("sign-in")) return done(UsageFailure::signedOut);
    snapshot([this, token, goOn, done = std::move(done)](std::optional<Reading> reading) mutable {
      // The script answers later, when the user may have signed out or opened the window, so the
      // state is checked again. A stale reading goes on to the next round, which answers that
      // usage is unavailable.
      if (reading && reading->valid() && isConnected() && generation_ == token.generation) return done(*reading);
      goOn(std::move(done));
    });
  });
}

// The conditions are tested before the script runs and again when it answers. Here the load count
// must be unchanged, not higher: the rows have to come from the very page that told of the change.
void WebUsageDashboard::pageChanged() {
  if (!isConnected() || window_ || loading_) return;
  const Token token{generation_, finishedNavigations_};
  snapshot([this, token](std::optional<Reading> reading) {
    if (!reading || !reading->valid() || !isConnected() || window_ || loading_) return;
    if (generation_ != token.generation || finishedNavigations_ != token.navigations) return;
    if (onUsageChange) onUsageChange(*reading);
  });
}

void WebUsageDashboard::connect(const std::string& name, const QUrl& app,
                                std::function<void(const Reading&)> completed) {
  // A second call while the window is open only replaces the completion and brings that window
  // forward.
  completion_ = std::move(completed);
  if (window_) {
    window_->raise();
    window_->activateWindow();
    return;
  }
  // Ends any reading still polling, since the page now belongs to the sign-in.
  ++generation_;
  window_ = new UsageConnectWindow(*this, QString::fromStdString(name), app);
  // Loading first, so the header's first look waits for the usage page.
  loadDashboard();
  window_->open();
}

void WebUsageDashboard::windowClosed() {
  // Rounds begun while the window was open must not answer for what comes after it.
  ++generation_;
  if (page_) page_->triggerAction(QWebEnginePage::Stop);
  window_ = nullptr;
  completion_ = nullptr;
}

void WebUsageDashboard::signOut(std::function<void()> done) {
  // The order matters. The connection goes first, so pending checks and snapshots give up; then
  // the callback and channel, so no change is reported; then the window. The page is deleted
  // before its profile, and both before the sweep, because a living profile would go on writing to
  // the folder.
  setConnected(false);
  onUsageChange = nullptr;
  web_.deregisterObject(&channel_);
  ++generation_;
  if (window_) window_->close();
  if (!page_) {
    done();
    return;
  }
  page_->triggerAction(QWebEnginePage::Stop);
  profile_->cookieStore()->deleteAllCookies();
  profile_->clearHttpCache();
  delete page_;
  delete profile_;
  profile_ = nullptr;
  sweep(0, std::move(done));
}

// Removes the folder and keeps watching for its return. If it is removed at sweep 0 and stays
// away, sweeps 1, 2 and 3 are quiet and done runs after about 600 ms. If it comes back, the quiet
// count starts over.
void WebUsageDashboard::sweep(int swept, std::function<void()> done, int quiet) {
  QDir folder(storageFolder());
  if (folder.exists()) {
    folder.removeRecursively();
    quiet = 0;
  } else {
    ++quiet;
  }
  // done also runs when the sweeps are used up, so the caller is not left waiting; the folder may
  // then still exist.
  if (quiet >= kQuietSweeps || swept >= kSweeps) {
    done();
    return;
  }
  QTimer::singleShot(kSweep, this, [this, swept, quiet, done = std::move(done)]() mutable {
    sweep(swept + 1, std::move(done), quiet);
  });
}

}  // namespace kd
