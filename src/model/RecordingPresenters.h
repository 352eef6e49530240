// Presenters for the store's tests: each records what the store tells it, in one
// shared log, in the order the store tells it.
#pragma once

#include "dock/CustomTiles.h"
#include "live/ai/live/AssistantTile.h"
#include "live/ai/live/UsageDashboards.h"
#include "live/browsers/tiles/ChromeLiveIcon.h"
#include "live/browsers/tiles/SafariTiles.h"
#include "live/finder/tiles/FinderTiles.h"
#include "live/mail/tiles/MailActivityTiles.h"
#include "live/messages/tiles/MessagesTiles.h"
#include "live/music/live/PlayerOptionsEditor.h"
#include "model/core/ModelPresenters.h"
#include "platform/AppLauncher.h"
#include "records/StandardPath.h"
#include "settings/AppIconRewards.h"
#include "settings/VelmoraIcon.h"

#include <string>
#include <vector>

namespace kd {

// Builds fakes for the store through the make functions and logs each creation as "make …" before
// later calls add their own lines. The tile fakes hold a reference to the log in this object, so
// it has to outlive the store that owns them. Rewards, Dashboards and Launcher do not use the log:
// they keep counters and lists of their own. Dashboards also stores the callbacks it is given,
// which lets a test finish a sign-in or sign-out at a chosen moment.
class RecordingPresenters : public ModelPresenters {
 public:
  using Log = std::vector<std::string>;

  // An app as the log names it: its name and, when it has one, its style's hue.
  static std::string describe(const LocalApp& app) {
    // The condition asks whether a hue is present, so a hue of 0 still prints as "@0". The cast
    // drops any fraction: an app named Mail with hue 33.7 reads "Mail@33".
    return app.name() + (app.style.hue ? "@" + std::to_string(static_cast<int>(*app.style.hue)) : "");
  }
  static std::string describe(const std::optional<LocalApp>& app) { return app ? describe(*app) : "none"; }
  template <class T>
  static std::string describeSet(const std::optional<T>& value) {
    // Only presence is logged, so a changed option gives the same line as before; its value has to
    // be checked on the model's records.
    return value ? "set" : "none";
  }

  class Custom : public CustomTiles {
   public:
    explicit Custom(Log& log) : log_(log) {}
    void configure(const std::vector<LocalApp>& apps) override {
      std::string names;
      // The comma goes in front of the second and later names, giving "Mail,Safari@33". An empty
      // list leaves "custom.configure " with its trailing space, which an exact comparison must
      // include.
      for (const LocalApp& app : apps) names += (names.empty() ? "" : ",") + describe(app);
      log_.push_back("custom.configure " + names);
    }
    void refreshPlacement(const LocalApp& app) override { log_.push_back("custom.refreshPlacement " + describe(app)); }

   private:
    Log& log_;
  };

  class Mail : public MailActivityTiles {
   public:
    explicit Mail(Log& log) : log_(log) {}
    void configure(const std::vector<Target>& targets) override {
      // The log gets only the number of targets; the targets themselves are kept in last for tests
      // that need their contents.
      log_.push_back("mail.configure " + std::to_string(targets.size()));
      last = targets;
    }
    void preview(const QUrl& url) override { log_.push_back("mail.preview " + url.toLocalFile().toStdString()); }
    // Replaced as a whole by each configure call, so it holds the latest set and not a history.
    std::vector<Target> last;

   private:
    Log& log_;
  };

  class Safari : public SafariTiles {
   public:
    explicit Safari(Log& log) : log_(log) {}
    void setFinishApp(const std::optional<LocalApp>& app) override {
      log_.push_back("safari.finishApp " + describe(app));
    }
    void configure(const std::optional<SafariCompass>& compass) override {
      log_.push_back("safari.configure " + describeSet(compass));
    }

   private:
    Log& log_;
  };

  class Messages : public MessagesTiles {
   public:
    explicit Messages(Log& log) : log_(log) {}
    void setFinishApp(const std::optional<LocalApp>& app) override {
      log_.push_back("messages.finishApp " + describe(app));
    }
    void configure(const std::optional<MessagesOptions>& options) override {
      log_.push_back("messages.configure " + describeSet(options));
    }
    void stopPreview() override { log_.push_back("messages.stopPreview"); }

   private:
    Log& log_;
  };

  class Finder : public FinderTiles {
   public:
    explicit Finder(Log& log) : log_(log) {}
    void configure(const std::optional<LocalApp>& app) override { log_.push_back("finder.configure " + describe(app)); }

   private:
    Log& log_;
  };

  class Chrome : public ChromeLiveIcon {
   public:
    // The URL is rebuilt from its standard path, so chromeURL may differ in form from the URL that
    // was passed in.
    Chrome(Log& log, const QUrl& url) : log_(log), url_(QUrl::fromLocalFile(standardPath(url))) {}
    QUrl chromeURL() const override { return url_; }
    void configure(std::optional<bool> spin, const QImage&, const std::optional<LocalApp>&) override {
      // Comparing the optional with true makes both false and an absent value log "still".
      log_.push_back(std::string("chrome.configure ") + (spin == true ? "spin" : "still"));
    }
    void requestPermissions() override { log_.push_back("chrome.requestPermissions"); }
    void stop() override { log_.push_back("chrome.stop"); }
    ChromeActivity activity() const override { return activity_; }
    QImage editorFrame(bool) override { return {}; }
    // What the next probe finds.
    void setActivity(ChromeActivity activity) {
      // The value is stored before the signal goes out, so a slot that calls activity() already
      // reads the new one.
      activity_ = activity;
      emit activityChanged();
    }

   private:
    Log& log_;
    QUrl url_;
    ChromeActivity activity_ = ChromeActivity::waiting;
  };

  class Tile : public AssistantTile {
   public:
    // The name is copied, so later entries such as "tile.disable Claude" do not depend on the
    // profile still existing.
    Tile(Log& log, const LiveProfile& profile) : log_(log), name_(profile.name) {}
    void refreshUsage() override { log_.push_back("tile.refreshUsage " + name_); }
    void disable() override { log_.push_back("tile.disable " + name_); }
    QImage previewFrame(const Style&) const override { return {}; }
    void setPreviewUntil(double) override {}

   private:
    Log& log_;
    std::string name_;
  };

  class OwnIcon : public VelmoraIcon {
   public:
    explicit OwnIcon(Log& log) : log_(log) {}
    void setHasCustomArtwork(bool value) override {
      // The base class runs first and keeps its own state; anything it logs through other
      // presenters would come before this entry.
      VelmoraIcon::setHasCustomArtwork(value);
      log_.push_back(std::string("own.hasCustomArtwork ") + (value ? "true" : "false"));
    }
    void refreshDockAnimation() override { log_.push_back("own.refresh"); }

   private:
    Log& log_;
  };

  // Counts the recorded progress: one per successful save of a list file.
  class Rewards : public AppIconRewards {
   public:
    explicit Rewards(UserDefaults& defaults) : AppIconRewards(defaults) {}
    void record(const AppIconFacts& facts, bool announce) override {
      (announce ? saves : startups) += 1;
      // Overwritten by announced and unannounced calls alike, so it may come from start-up as well
      // as from a save.
      last = facts;
    }
    void recordContributions(const std::vector<std::string>& ids, bool) override { contributions = ids; }

    // Calls with announce set count here, the others in startups. Tests compare against a value
    // read earlier, because setting up an app may already have saved.
    int saves = 0;
    int startups = 0;
    AppIconFacts last;
    std::vector<std::string> contributions;
  };

  // Usage sessions whose sign-ins and sign-outs finish when the test says so.
  class Dashboards : public UsageDashboards {
    class Session : public UsageDashboard {
     public:
      explicit Session(Dashboards& owner) : owner_(owner) {}
      void connect(const std::string& name, const QUrl&, std::function<void(const Reading&)> completed) override {
        owner_.signIns.push_back(name);
        // Name and callback are pushed together, so signIns[i] and completions[i] belong to the
        // same sign-in.
        owner_.completions.push_back(std::move(completed));
      }

     private:
      Dashboards& owner_;
    };

   public:
    // One session serves all profiles, and id and product are ignored; tests tell sign-ins apart
    // by the name passed to connect.
    UsageDashboard& session(const QUuid&, Product) override { return session_; }
    // The callback is kept without being run, and the profile is not recorded, so sign-outs are
    // told apart by their order alone.
    void disconnect(const QUuid&, Product, std::function<void()> done) override { signOuts.push_back(std::move(done)); }

    std::vector<std::string> signIns;
    std::vector<std::function<void(const Reading&)>> completions;
    std::vector<std::function<void()>> signOuts;

   private:
    // The session keeps a reference to this very object, so a Dashboards must stay where it was
    // built: a copy's session would still write to the original.
    Session session_{*this};
  };

  class Launcher : public platform::AppLauncher {
   public:
    bool open(const std::string& path) override {
      opened.push_back(path);
      // Opening is reported as successful whatever the path, so the launcher's failure case does
      // not arise with this fake.
      return true;
    }
    std::vector<std::string> opened;
  };

  std::unique_ptr<CustomTiles> makeCustomTiles() override {
    log.push_back("make custom");
    return std::make_unique<Custom>(log);
  }
  std::unique_ptr<MailActivityTiles> makeMailActivityTiles() override {
    log.push_back("make mail");
    auto made = std::make_unique<Mail>(log);
    // The plain pointer is taken before ownership passes to the caller. It is usable only while
    // the caller keeps the tiles, and a second call makes it point to the newer ones.
    mail = made.get();
    return made;
  }
  std::unique_ptr<SafariTiles> makeSafariTiles() override {
    log.push_back("make safari");
    return std::make_unique<Safari>(log);
  }
  std::unique_ptr<MessagesTiles> makeMessagesTiles() override {
    log.push_back("make messages");
    return std::make_unique<Messages>(log);
  }
  std::unique_ptr<FinderTiles> makeFinderTiles() override {
    log.push_back("make finder");
    return std::make_unique<Finder>(log);
  }
  std::unique_ptr<AssistantTile> makeAssistantTile(const LiveProfile& profile, AssistantTileStore&) override {
    log.push_back("make tile " + profile.name);
    return std::make_unique<Tile>(log, profile);
  }
  std::unique_ptr<ChromeLiveIcon> makeChromeLiveIcon(const QUrl& url, bool, std::optional<bool> spin, const QImage&,
                                                     const std::optional<LocalApp>&) override {
    // The initial spin is logged here, in the creation line; the constructor itself adds no
    // "chrome.configure" entry.
    log.push_back(std::string("make chrome ") + (spin == true ? "spin" : "still"));
    return std::make_unique<Chrome>(log, url);
  }
  std::unique_ptr<PlayerOptionsEditor> makePlayerOptionsEditor(
      const LocalApp& app, std::function<void(const PlayerOptions&)> save) override {
    // This is the real editor, not a recording one. An app without playback options starts from
    // the defaults, and the feed is the empty one for MusicPlayer::music whichever app is edited.
    return std::make_unique<PlayerOptionsEditor>(app.playback.value_or(PlayerOptions()),
                                                 noPlayerFeeds().forPlayer(MusicPlayer::music), std::move(save));
  }

  // The entries that start with `prefix`, in order.
  Log entries(const std::string& prefix) const {
    Log found;
    for (const std::string& entry : log) {
      // A prefix may cover several forms: "messages.configure" finds both its "set" and "none"
      // lines. An empty prefix returns the whole log.
      if (entry.starts_with(prefix)) found.push_back(entry);
    }
    return found;
  }

  Log log;
  // Null until the store asks for the mail tiles; ownership stays with the store.
  Mail* mail = nullptr;
};

}  // namespace kd
