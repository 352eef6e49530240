// The live icons offered for configured apps, and turning them on.
#include "model/SuggestedLiveIcon.h"

#include "artwork/compositor/TestPixels.h"
#include "live/ai/store/AiStore.h"
#include "live/browsers/store/BrowsersStore.h"
#include "live/finder/store/FinderStore.h"
#include "live/mail/store/MailStore.h"
#include "live/messages/store/MessagesStore.h"
#include "live/music/store/MusicStore.h"
#include "model/ModelHarness.h"

#include <functional>

namespace kd {
namespace {

using Kind = SuggestedLiveIcon::Kind;

// Installs small bundles or desktop entries in the harness's folder, then checks which suggestion
// their records get and what enabling it does to the model. Records come either straight from
// captured, for matching alone, or from a model through enabled, which follows the user's path of
// adding an app and accepting the card. Apps that become AI profiles leave the list of local apps,
// so their tests call matching and enable themselves.
class SuggestedLiveIcons : public ModelHarness {
 protected:
  // The record of the app at `path`, without its icon.
  LocalApp captured(const std::string& path) const {
    // The lookup result is dereferenced unchecked, so the path must already hold an application
    // that the harness can read.
    return LocalApp{
        .id = QUuid::createUuid(), .url = url(path), .bundleID = standIn.installedApps.application(path)->identifier};
  }

  // Adds the app at `path` as a plain custom icon, turns its suggestion on and gives
  // the record that has the app now.
  std::optional<LocalApp> enabled(Model& model, const std::string& path) {
    // The app just added becomes the model's current one, which is how localApp() on the next line
    // finds it.
    model.addLocalApp(url(path), false);
    // A copy is taken because enabling changes the model's own record while this one is still
    // passed as the argument.
    const LocalApp app = *model.localApp();
    const auto suggestion = SuggestedLiveIcon::matching(app, standIn.system);
    EXPECT_TRUE(suggestion) << path;
    // EXPECT_TRUE lets the function go on after a failure, so this return keeps the empty
    // suggestion from being used.
    if (!suggestion) return std::nullopt;
    suggestion->enable(app, model);
    // The record is live now, so it must not be offered again. This reads the current local app
    // and therefore fits only suggestions that keep the app in that list.
    EXPECT_EQ(SuggestedLiveIcon::matching(*model.localApp(), standIn.system), std::nullopt) << path;
    return model.localApp();
  }
};

TEST_F(SuggestedLiveIcons, EachInstalledApplicationGetsItsOwnSuggestion) {
  const std::string music = bundle("System/Applications/Music.app", "com.apple.Music");
  const std::string spotify = bundle("Applications/Spotify.app", "com.spotify.client");
  const std::string safari = bundle("Applications/Safari.app", "com.apple.Safari");
  // The record will name the link while the installed Safari is found by its own path; the two
  // must still count as one bundle.
  ASSERT_TRUE(QFile::link(QString::fromStdString(safari), QString::fromStdString(folder.file("Safari link.app"))));
  const std::string otherMail = bundle("Applications/Mail.app", "com.apple.mail");
  // This is the Mail that the live icon belongs to. Its path is not needed, but it must be
  // installed for the other Mail to be turned down because of its bundle.
  bundle("System/Applications/Mail.app", "com.apple.mail");
  const std::string messages = bundle("System/Applications/Messages.app", "com.apple.MobileSMS");
  const std::string finder = bundle("System/Library/CoreServices/Finder.app", "com.apple.finder");
  const std::string chrome = bundle("Applications/Google Chrome.app", "com.google.Chrome");
  const std::string claude = bundle("Applications/Claude.app", "com.anthropic.claudefordesktop");
  // Neither a known product nor a marked copy: only its name contains "claude", so it tests the
  // last step of the matching.
  const std::string claudeWork = bundle("Applications/Claude Work.app", "com.example.work");
  // The identifier contains "claude" too, so the expected claudeProfile shows that the profile
  // path in the bundle is looked at before the text.
  const std::string copy = bundle("Applications/Team.app", "com.driftcove.claudeinstance.team", true,
                                  "<key>ClaudeProfilePath</key><string>/profiles/team</string>");
  const std::string plain = bundle("Applications/Editor.app", "com.example.Editor");
  const struct {
    std::string path;
    std::optional<SuggestedLiveIcon> expected;
  } cases[] = {
      {music, SuggestedLiveIcon::player(MusicPlayer::music)},
      {spotify, std::nullopt},  // always a live icon
      {folder.file("Safari link.app"), SuggestedLiveIcon(Kind::safari)},
      {otherMail, std::nullopt},  // Mail's identifier, yet another bundle
      {messages, SuggestedLiveIcon(Kind::messages)},
      {finder, SuggestedLiveIcon(Kind::finder)},
      {chrome, SuggestedLiveIcon(Kind::chrome)},
      {claudeWork, SuggestedLiveIcon(Kind::claudeSetup)},
      {copy, SuggestedLiveIcon(Kind::claudeProfile)},
      {plain, std::nullopt},
  };
  for (const auto& c : cases) {
    const LocalApp app = captured(c.path);
    // Equality covers the product and the player as well as the kind, so the right kind with the
    // wrong player would fail.
    EXPECT_EQ(SuggestedLiveIcon::matching(app, system), c.expected) << c.path;
  }
  EXPECT_EQ(SuggestedLiveIcon::matching(captured(claude), system), SuggestedLiveIcon::assistant(Product::claude));

  LocalApp paused = captured(finder);
  // The same Finder record got a suggestion in the table above; the paused face is the only
  // difference.
  paused.pausedFinderFace = FinderFace::original;
  EXPECT_EQ(SuggestedLiveIcon::matching(paused, system), std::nullopt);
}

// On Linux the live icons' applications are the desktop entries of their Linux builds.
TEST_F(SuggestedLiveIcons, TheLinuxBuildsAreTheLiveIconsApplications) {
  // Writes an icon and a desktop entry that points to it, and returns the entry's path. For
  // "chromium" that is usr/share/applications/chromium.desktop, and the path then takes the place
  // of a bundle path.
  const auto entry = [&](const std::string& id) {
    const std::string icon = folder.file(id + ".png");
    EXPECT_TRUE(testing::filledImage(64, 64, 0xff3366cc).save(QString::fromStdString(icon)));
    return write(
        "usr/share/applications/" + id + ".desktop",
        QByteArray::fromStdString("[Desktop Entry]\nType=Application\nName=" + id + "\nExec=sh\nIcon=" + icon + "\n"));
  };
  const std::string chromium = entry("chromium");
  const std::string claude = entry("claude-desktop");
  // Cursor and Spotify only have to be installed; the model finds them itself in addLive and
  // addPlayer below, so their paths are not kept.
  entry("cursor");
  entry("com.spotify.Client");
  EXPECT_EQ(SuggestedLiveIcon::matching(captured(chromium), system), SuggestedLiveIcon(Kind::chrome));
  EXPECT_EQ(SuggestedLiveIcon::matching(captured(claude), system), SuggestedLiveIcon::assistant(Product::claude));

  const auto model = makeModel();
  model->ai().addLive(Product::cursor);
  ASSERT_EQ(model->profiles().size(), 1u);
  EXPECT_EQ(model->profiles()[0].product, Product::cursor);
  model->music().addPlayer(MusicPlayer::spotify);
  ASSERT_EQ(model->localApps().size(), 1u);
  // The identifier is the desktop entry's file name without its ending, with the capital C kept as
  // written.
  EXPECT_EQ(model->localApps()[0].bundleID, "com.spotify.Client");
}

TEST_F(SuggestedLiveIcons, TheCardTexts) {
  // The texts depend only on the kind, so the constructor without a product or player is enough
  // here.
  const SuggestedLiveIcon setup(Kind::claudeSetup);
  EXPECT_EQ(setup.title(), "Connect a Claude account for this app");
  EXPECT_EQ(setup.actionTitle(), "Connect Claude Account…");
  const SuggestedLiveIcon chrome(Kind::chrome);
  EXPECT_EQ(chrome.title(), "Live Icon available");
  EXPECT_EQ(chrome.actionTitle(), "Use Live Icon");
  EXPECT_EQ(chrome.detail(), "Let Chrome’s icon spin while a page loads.");
  EXPECT_EQ(SuggestedLiveIcon::player(MusicPlayer::music).detail(),
            "Show album art for the current track in your Dock.");
}

TEST_F(SuggestedLiveIcons, TurningOnGivesEachAppItsLiveIcon) {
  const auto model = makeModel();
  model->setExample(12);
  const auto mail = enabled(*model, bundle("System/Applications/Mail.app", "com.apple.mail"));
  // Turning Mail on starts from default options; the comparison also fails if the options are
  // absent.
  EXPECT_EQ(mail->mailActivity, MailOptions{});
  const auto safari = enabled(*model, bundle("Applications/Safari.app", "com.apple.Safari"));
  EXPECT_EQ(safari->safariCompass, SafariCompass::preset(SafariCompass::Preset::original));
  const auto messages = enabled(*model, bundle("System/Applications/Messages.app", "com.apple.MobileSMS"));
  EXPECT_EQ(messages->messages, MessagesOptions{});
  const auto finder = enabled(*model, bundle("System/Library/CoreServices/Finder.app", "com.apple.finder"));
  EXPECT_EQ(finder->finderFace, FinderFace::original);
  const auto chrome = enabled(*model, bundle("Applications/Google Chrome.app", "com.google.Chrome"));
  // False is a value of its own here: the Chrome icon is on but does not spin, whereas an empty
  // optional would mean no Chrome live icon.
  EXPECT_EQ(chrome->chromeSpin, false);
  EXPECT_EQ(model->browsers().chromeLive(), nullptr);  // a still orb without artwork needs no controller
  const auto music = enabled(*model, bundle("System/Applications/Music.app", "com.apple.Music"));
  // The playback options exist, which makes the record a live icon, while album artwork starts
  // switched off.
  EXPECT_EQ(music->playback->albumArtwork, false);
  EXPECT_EQ(model->note(), "");
  // The file and the model must agree after six apps, so each change has to be on disk by now
  // without a wait.
  EXPECT_EQ(saved(), model->localApps());
}

TEST_F(SuggestedLiveIcons, AnAIApplicationBecomesALiveProfile) {
  const auto model = makeModel();
  const std::string claude = bundle("Applications/Claude.app", "com.anthropic.claudefordesktop");
  model->addLocalApp(url(claude), false);
  Style style = model->style();
  // The hue is set on the plain icon first, so that finding 33 on the profile below shows the
  // style was carried over.
  style.hue = 33;
  model->setStyle(style);
  const LocalApp app = *model->localApp();
  SuggestedLiveIcon::matching(app, standIn.system)->enable(app, *model);

  ASSERT_EQ(model->profiles().size(), 1u);
  const LiveProfile& profile = model->profiles()[0];
  EXPECT_EQ(profile.product, Product::claude);
  EXPECT_EQ(profile.style.hue, 33);
  // The test never sets this, so it is the conversion that hides the usage on an icon taken over
  // from a plain app.
  EXPECT_EQ(profile.style.hidesUsage, true);
  EXPECT_EQ(model->selectedProfile(), profile.id);
  EXPECT_TRUE(model->localApps().empty());  // the profile covers the app now
  // The record has to leave the saved file as well, or the app would come back as a plain icon
  // beside its profile on the next load.
  EXPECT_TRUE(saved().empty());
  EXPECT_EQ(readList<LiveProfile>(data("live-icons.json")), model->profiles());
  // Exactly one entry: the profile gets its tile once, even though it is both added and selected.
  EXPECT_EQ(presenters.entries("make tile"), RecordingPresenters::Log{"make tile Claude"});
}

TEST_F(SuggestedLiveIcons, AClaudeCopyKeepsItsRecordsIdentity) {
  const auto model = makeModel();
  const std::string copy = bundle("Applications/Team.app", "com.driftcove.claudeinstance.team", true,
                                  "<key>ClaudeProfilePath</key><string>/profiles/team</string>");
  model->addLocalApp(url(copy), false);
  const LocalApp app = *model->localApp();
  SuggestedLiveIcon::matching(app, standIn.system)->enable(app, *model);
  ASSERT_EQ(model->profiles().size(), 1u);
  const LiveProfile& profile = model->profiles()[0];
  // The profile takes over the record's id, so whatever refers to the app by id, such as the
  // selection checked below, still finds it.
  EXPECT_EQ(profile.id, app.id);
  EXPECT_EQ(profile.name, "Team");
  // The bundle names "/profiles/team" without a slash at the end; the profile stores it as a
  // folder URL with one.
  EXPECT_EQ(profile.claudeProfile->dataDirectory, QUrl::fromLocalFile("/profiles/team/"));
  EXPECT_EQ(model->selectedProfile(), app.id);
  EXPECT_TRUE(model->localApps().empty());

  // A plain copy whose name says Claude is connected as a profile and signs in.
  const std::string work = bundle("Applications/Claude Work.app", "com.example.work");
  model->addLocalApp(url(work), false);
  const LocalApp workApp = *model->localApp();
  SuggestedLiveIcon::matching(workApp, standIn.system)->enable(workApp, *model);
  EXPECT_EQ(model->profiles().size(), 2u);
  // Only the app connected by name has signed in. Team was added by addClaudeProfile, which starts
  // no sign-in, so its name is not in this list.
  EXPECT_EQ(dashboards.signIns, std::vector<std::string>{"Claude Work"});
}

// A record may name its copy by the folder URL ("…/Team.app/"): the same application
// as the profile made without the slash, which connecting selects and signs in.
TEST_F(SuggestedLiveIcons, AClaudeCopyNamedByItsFolderURLConnectsItsProfile) {
  const std::string copy = bundle("Applications/Team.app", "com.driftcove.claudeinstance.team", true,
                                  "<key>ClaudeProfilePath</key><string>/profiles/team</string>");
  // The stored profile names its copy without the slash, while the record passed in below has one.
  const LiveProfile team{.id = QUuid::createUuid(),
                         .product = Product::claude,
                         .name = "Team",
                         .claudeProfile = ClaudeProfileTarget{url(copy), "com.driftcove.claudeinstance.team"}};
  // Written before makeModel so that the profile is loaded with the model and not added by the
  // call under test.
  write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(std::vector{team})));
  const auto model = makeModel();
  model->ai().newProfile();
  // The record has a fresh id, so the existing profile can be found only through its application,
  // not through the id.
  model->ai().connectClaudeProfile(
      LocalApp{.id = QUuid::createUuid(), .url = url(copy + "/"), .bundleID = "com.driftcove.claudeinstance.team"});
  EXPECT_EQ(model->note(), "");
  // Equality with the single original shows that no second profile was added and that the existing
  // one was left unchanged.
  EXPECT_EQ(model->profiles(), std::vector{team});
  EXPECT_EQ(model->selectedProfile(), team.id);
  EXPECT_EQ(dashboards.signIns, std::vector<std::string>{"Team"});
}

TEST_F(SuggestedLiveIcons, MissingApplicationsAreNamedInTheNote) {
  // Something that is no application where Messages would be.
  write("System/Applications/Messages.app/Contents/readme.txt", "not an application");
  const auto model = makeModel();
  // The calls are kept as functions so that they run inside the loop, one at a time, and not while
  // the table is built.
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[&] { model->music().addPlayer(MusicPlayer::spotify); }, "Install Spotify to add it."},
      {[&] { model->browsers().addChromeLiveIcon(); }, "Install Google Chrome to add its Live Icon."},
      {[&] { model->ai().addLive(Product::cursor); }, "Install Cursor first."},
      {[&] { model->mail().addMail(); }, "Mail isn’t on this computer, so its Live Icon can’t be added."},
      {[&] { model->browsers().addSafari(); }, "Safari isn’t on this computer, so its Live Icon can’t be added."},
      {[&] { model->messages().addMessages(); }, "Messages isn’t on this computer, so its Live Icon can’t be added."},
      {[&] { model->finder().addFinder(); }, "Finder isn’t on this computer, so its Live Icon can’t be added."},
  };
  for (const auto& [add, note] : cases) {
    // Clearing first means that the note compared below comes from this call and not from the one
    // before.
    model->clearNote();
    add();
    EXPECT_EQ(model->note(), note);
  }
  // Nothing was installed at this path, so the record points to an application that cannot be
  // found.
  const LocalApp gone{.id = QUuid::createUuid(), .url = url(folder.file("Applications/Gone.app"))};
  model->ai().connectClaudeProfile(gone);
  EXPECT_EQ(model->note(), "This app is no longer available. Add its installed copy again.");
  // The failed calls above must leave no half-made record or profile behind.
  EXPECT_TRUE(model->localApps().empty());
  EXPECT_TRUE(model->profiles().empty());
}

// Option changes show at once and are written once after a pause; switching the
// live icon off or on is written at once and keeps the options.
TEST_F(SuggestedLiveIcons, MessagesOptionsSaveAfterAPauseAndSwitchAtOnce) {
  const auto model = makeModel();
  const auto app = enabled(*model, bundle("System/Applications/Messages.app", "com.apple.MobileSMS"));
  presenters.log.clear();
  // Enabling the app has already saved, so the checks below count from this value and not from
  // zero.
  const int saves = rewards.saves;
  MessagesOptions options;
  // Three changes follow each other within the pause: the tiles are configured three times while
  // the save count stays where it was.
  for (double glow : {0.2, 0.4, 0.6}) {
    options.glow = glow;
    model->messages().setMessages(options, app->id);
  }
  EXPECT_EQ(presenters.entries("messages.configure").size(), 3u);
  EXPECT_EQ(rewards.saves, saves);
  // Waits until the pending save for this app is done, so the count and the file below are read
  // after the write.
  ASSERT_TRUE(waitFor([&] { return !model->savePending(app->id); }));
  EXPECT_EQ(rewards.saves, saves + 1);
  // The one write carries the last value, a glow of 0.6; 0.2 and 0.4 never reach the file.
  EXPECT_EQ(saved()[0].messages, options);

  // An empty value switches the icon off. The count rises to saves + 2 with no wait, and the
  // options move to pausedMessages so they can come back.
  model->messages().setMessages(std::nullopt, app->id);
  EXPECT_EQ(rewards.saves, saves + 2);
  EXPECT_EQ(saved()[0].pausedMessages, options);
  EXPECT_EQ(saved()[0].messages, std::nullopt);
  // Adding Messages again takes the paused options, glow 0.6 included, instead of the defaults,
  // and empties the paused field so that the options live in one place.
  model->messages().addMessages();
  EXPECT_EQ(model->localApps()[0].messages, options);
  EXPECT_EQ(model->localApps()[0].pausedMessages, std::nullopt);
}

}  // namespace
}  // namespace kd
