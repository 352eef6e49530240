// The style of the selected item and the hand-over of the applied apps to the
// presenters.
#include "live/ai/store/AiStore.h"
#include "live/messages/store/MessagesStore.h"
#include "model/ModelHarness.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <limits>

namespace kd {
namespace {

class ModelSync : public ModelHarness {
 protected:
  // What the store told the presenters after it made them.
  RecordingPresenters::Log told() const {
    // Every store logs its presenters' creation first. Leaving out the "make " entries lets a test
    // compare the remaining calls exactly, in their order.
    RecordingPresenters::Log log;
    for (const std::string& entry : presenters.log) {
      if (!entry.starts_with("make ")) log.push_back(entry);
    }
    return log;
  }

  // The base is a default Style, not a product's initial one, so two results with the same hue
  // compare equal.
  static Style hued(double hue) {
    Style style;
    style.hue = hue;
    return style;
  }
};

// The presenters are told in a fixed order, each app with its style for the system's
// appearance, and an app switched back to its original icon reaches none of them.
TEST_F(ModelSync, ThePresentersAreToldInOrderWithTheStylesOnDisplay) {
  LocalApp messages = record("/System/Applications/Messages.app", "com.apple.MobileSMS");
  messages.messages = MessagesOptions{};
  messages.style.iconShader = IconShader{};
  // This Safari comes before the one with a compass and has none itself. That the presenter is
  // still set shows it does not depend on the first Safari in the list.
  LocalApp plainSafari = record("/Applications/Safari Copy.app", "com.apple.Safari");
  LocalApp safari = record("/Applications/Safari.app", "com.apple.Safari");
  safari.safariCompass = SafariCompass{};
  LocalApp finder = record("/System/Library/CoreServices/Finder.app/", "com.apple.finder");
  finder.finderFace = FinderFace::original;
  LocalApp variants = record("/Applications/Editor.app", "com.example.Editor");
  // The two hues tell which style was handed over: on the dark desktop set below, Editor has to
  // arrive with 20, not 10.
  variants.style = hued(10);
  variants.darkStyle = hued(20);
  variants.separateDarkAppearance = true;
  LocalApp hidden = record("/Applications/Hidden.app", "com.example.Hidden");
  hidden.showsOriginal = true;
  LocalApp own = record("/Applications/Kaleidrop.app", "com.example.Kaleidrop");
  own.style = hued(5);
  // The trailing slash is deliberate: the record has none, and the two must still be taken for the
  // same app.
  ownBundlePath = standIn.system.places.fixedPath("/Applications/Kaleidrop.app/");
  writeApps({messages, plainSafari, safari, finder, variants, hidden, own});
  standIn.appearance.set(platform::Appearance::dark);

  const auto model = makeModel();
  // The number after the @ is the hue. Hidden is in no entry, and the last line counts 6 because
  // it is the one left out of seven records.
  EXPECT_EQ(told(), (RecordingPresenters::Log{
                        "messages.finishApp Messages",
                        "messages.configure set",
                        "safari.finishApp none",
                        "safari.configure set",
                        "finder.configure Finder",
                        "own.hasCustomArtwork true",
                        "own.refresh",
                        "custom.configure Messages,Safari Copy,Safari,Finder,Editor@20,Kaleidrop@5",
                        "mail.configure 6",
                    }));
  ASSERT_EQ(model->appliedLocalApps().size(), 6u);
  // The app showing its original icon is still displayed, which makes seven; only the applied list
  // leaves it out.
  EXPECT_EQ(model->displayedLocalApps().size(), 7u);

  // Without edits of its own the program's icon is refreshed twice, the second time
  // after the custom tiles; a Messages app without options stops its presenter.
  presenters.log.clear();
  own.style = Style{};
  // The shader stays on the record, but without options the Messages presenter gets neither a
  // configuration nor an app to finish.
  messages.messages.reset();
  writeApps({messages, own});
  const auto plain = makeModel();
  EXPECT_EQ(told(), (RecordingPresenters::Log{
                        "messages.finishApp none",
                        "messages.configure none",
                        "safari.finishApp none",
                        "safari.configure none",
                        "finder.configure none",
                        "own.hasCustomArtwork false",
                        "own.refresh",
                        "custom.configure Messages,Kaleidrop",
                        "own.refresh",
                        "mail.configure 2",
                    }));
}

TEST_F(ModelSync, BadgeTargetsComeFromAppsAndShownProfiles) {
  // Both records belong to the same bundle and both have mail options. The custom icon of the
  // second is what makes their targets differ.
  LocalApp mail = record("/System/Applications/Mail.app", "com.apple.mail");
  mail.mailActivity = MailOptions{};
  mail.style.dressUp = DressUp{.lights = true};
  LocalApp imported = record("/Applications/Other Mail.app", "com.apple.mail");
  imported.mailActivity = MailOptions{};
  imported.style.customIcon = QByteArray("png");
  writeApps({mail, imported});
  LiveProfile shown{.id = QUuid::createUuid(), .product = Product::claude, .name = "Claude"};
  shown.badgeOptions = BadgeOptions{.effect = BadgeEffect::fire};
  // This profile shows its original icon, so it must not become a target.
  LiveProfile off{.id = QUuid::createUuid(), .product = Product::cursor, .name = "Cursor", .showsOriginal = true};
  write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(std::vector{shown, off})));

  const auto model = makeModel();
  const auto& targets = presenters.mail->last;
  // Three targets remain: the two apps in list order, then Claude. Checking the size first keeps
  // the indexing below valid.
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[0].mail, MailOptions{});
  EXPECT_EQ(targets[0].finishApp->id, mail.id);
  // Its own artwork replaced the envelope, and the finish lays that artwork on.
  EXPECT_EQ(targets[1].mail, std::nullopt);
  EXPECT_EQ(targets[1].finishApp->id, imported.id);
  // The profile stores no path of its own; its target points to the place of the product's app.
  EXPECT_EQ(targets[2].url, url(standIn.system.places.fixedPath("/Applications/Claude.app")));
  EXPECT_EQ(targets[2].badge.effect, BadgeEffect::fire);
}

TEST_F(ModelSync, TheStyleFollowsTheSelectionAndTheEditedAppearance) {
  LocalApp variants = record("/Applications/Editor.app", "com.example.Editor");
  variants.style = hued(10);
  // Dark is edited separately but no dark style exists, so reading the style has to fall back to
  // the light one.
  variants.separateDarkAppearance = true;
  writeApps({variants});
  standIn.appearance.set(platform::Appearance::dark);
  const auto model = makeModel();
  EXPECT_EQ(model->editingAppearance(), IconAppearance::dark);
  EXPECT_EQ(model->style(), hued(10));  // no dark style yet: the light one

  // The selection leaves the app, so style() now gives the initial style of the chat product.
  model->ai().newProfile();
  EXPECT_EQ(model->style(), Style::initial(Product::chat));
  const int saves = rewards.saves;
  // Nothing stored is selected at this point, so the edit must reach no record. The app keeps hue
  // 10, no save is scheduled and none is made.
  model->setStyle(hued(99));
  EXPECT_EQ(model->localApps()[0].style, hued(10));
  EXPECT_FALSE(model->savePending(variants.id));
  EXPECT_EQ(rewards.saves, saves);
}

TEST_F(ModelSync, AProfileStyleIsWrittenAtOnceAndOnlyWhenItChanged) {
  const LiveProfile claude{.id = QUuid::createUuid(), .product = Product::claude, .name = "Claude"};
  write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(std::vector{claude})));
  const auto model = makeModel();
  ASSERT_EQ(model->selectedProfile(), claude.id);
  // Start-up has already told the presenters about the list; clearing the log leaves only what the
  // edits below cause.
  presenters.log.clear();

  // Setting the style it already has returns before the save, so the count stays at 0.
  model->setStyle(claude.style);
  EXPECT_EQ(rewards.saves, 0);
  model->setStyle(hued(30));
  EXPECT_EQ(rewards.saves, 1);
  // The file is read with no wait or flush in between, which shows that a profile's style is not
  // delayed like an app's.
  EXPECT_EQ(readList<LiveProfile>(data("live-icons.json"))[0].style, hued(30));
  EXPECT_TRUE(told().empty());  // the presenters are not re-synchronised
}

// A number that is not finite can never be written: the edit goes back and the
// failure is shown, whichever way the style is stored.
TEST_F(ModelSync, AStyleThatCannotBeWrittenIsUndone) {
  Style broken = hued(10);
  // JSON has no number for NaN, so encoding the list fails each time and a later attempt could not
  // succeed.
  broken.emblemX = std::numeric_limits<double>::quiet_NaN();

  const LiveProfile claude{.id = QUuid::createUuid(), .product = Product::claude, .name = "Claude"};
  write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(std::vector{claude})));
  auto model = makeModel();
  // The text is kept to show that the failed save leaves the file as it was, not emptied or cut
  // short.
  const std::string profiles = read(data("live-icons.json"));
  model->setStyle(broken);
  EXPECT_NE(model->note().find("not a finite number"), std::string::npos) << model->note();
  EXPECT_EQ(model->profiles()[0].style, claude.style);
  EXPECT_EQ(read(data("live-icons.json")), profiles);

  // Without the profile list the next store selects the first app, so the same edit now takes the
  // delayed way.
  QFile::remove(QString::fromStdString(data("live-icons.json")));
  LocalApp editor = record("/Applications/Editor.app", "com.example.Editor");
  LocalApp other = record("/Applications/Other.app", "com.example.Other");
  writeApps({editor, other});
  model = makeModel();
  const std::string apps = read(data("local-apps.json"));
  // No error shows yet: the app's save is only scheduled, and the failure comes when it runs.
  model->setStyle(broken);
  // Moving to another app while the broken edit still waits shows that the undo goes to the app
  // that was edited, not to the one selected by then.
  model->selectLocal(model->localApps()[1]);
  model->setStyle(hued(40));  // a sound edit of another app, waiting as well
  ASSERT_TRUE(waitFor([&] { return !model->savePending(editor.id) && !model->savePending(other.id); }));
  EXPECT_NE(model->note().find("not a finite number"), std::string::npos) << model->note();
  // Only the broken edit is undone. Editor returns to its default style while Other keeps hue 40,
  // although both are written in one file.
  EXPECT_EQ(model->localApps()[0].style, Style{});
  EXPECT_EQ(model->localApps()[1].style, hued(40));
  EXPECT_EQ(readList<LocalApp>(data("local-apps.json")), model->localApps());
  // The file has changed from its starting text, so hue 40 was really written and the equality
  // above is not that of two untouched lists.
  EXPECT_NE(read(data("local-apps.json")), apps);
}

// Switching the Messages live icon off is written at once, or undone when it cannot
// be; options equal to the current ones and the ids of other apps change nothing.
TEST_F(ModelSync, MessagesOperationsKeepTheRecordInStepWithTheFile) {
  LocalApp messages = record("/System/Applications/Messages.app", "com.apple.MobileSMS");
  messages.messages = MessagesOptions{};
  const LocalApp mail = record("/System/Applications/Mail.app", "com.apple.mail");
  writeApps({messages, mail});
  const auto model = makeModel();
  presenters.log.clear();

  // These options equal the stored ones, so the presenters hear nothing and no save is scheduled.
  model->messages().setMessages(MessagesOptions{}, messages.id);
  MessagesOptions glowing;
  glowing.glow = 0.5;
  // The id belongs to Mail, so the new options are ignored and that record stays exactly as it
  // was.
  model->messages().setMessages(glowing, mail.id);
  EXPECT_TRUE(presenters.log.empty());
  EXPECT_FALSE(model->savePending(messages.id));
  EXPECT_EQ(model->localApps()[1], mail);

  // A folder where the list belongs makes every save fail.
  const QString list = QString::fromStdString(data("local-apps.json"));
  QFile::remove(list);
  QDir().mkpath(list);
  // Passing no options switches the live icon off. The save is tried at once and fails, so the
  // options must be back and nothing may be left as paused.
  model->messages().setMessages(std::nullopt, messages.id);
  EXPECT_FALSE(model->note().empty());
  EXPECT_EQ(model->localApps()[0].messages, MessagesOptions{});
  EXPECT_EQ(model->localApps()[0].pausedMessages, std::nullopt);
  // The presenters are told only of a change that was saved, so the one undone here never reaches
  // them.
  EXPECT_TRUE(presenters.entries("messages.configure").empty());

  QDir(list).removeRecursively();
  model->messages().setMessages(std::nullopt, messages.id);
  // Switching off does not discard the options; they are kept as the paused ones and written with
  // the record.
  EXPECT_EQ(saved()[0].pausedMessages, MessagesOptions{});
  const int saves = rewards.saves;
  // Handled as a change, a second switch-off would replace the paused options with the missing
  // current ones, and they would be lost.
  model->messages().setMessages(std::nullopt, messages.id);
  EXPECT_EQ(rewards.saves, saves) << "already off";
  EXPECT_EQ(model->localApps()[0].pausedMessages, MessagesOptions{});
}

TEST_F(ModelSync, MessagesOptionsOfAnAppShowingItsOriginalAreStoredButNotShown) {
  LocalApp messages = record("/System/Applications/Messages.app", "com.apple.MobileSMS");
  messages.messages = MessagesOptions{};
  messages.showsOriginal = true;
  writeApps({messages});
  const auto model = makeModel();
  presenters.log.clear();
  MessagesOptions glowing;
  // A glow of 0.5 differs from the default options, so the edit is not passed over as equal.
  glowing.glow = 0.5;
  model->messages().setMessages(glowing, messages.id);
  // The presenter is called but gets no options, because the app is missing from the applied list.
  EXPECT_EQ(presenters.entries("messages.configure"), RecordingPresenters::Log{"messages.configure none"});
  // Changed options are saved after a delay, unlike switching off, so the file is read only once
  // the save has run.
  ASSERT_TRUE(waitFor([&] { return !model->savePending(messages.id); }));
  EXPECT_EQ(saved()[0].messages, glowing);
}

TEST_F(ModelSync, RefreshAsksEveryRunningTile) {
  const LiveProfile claude{.id = QUuid::createUuid(), .product = Product::claude, .name = "Claude"};
  // A profile showing its original icon has no running tile, so only Claude is refreshed.
  const LiveProfile off{.id = QUuid::createUuid(), .product = Product::chat, .name = "ChatGPT", .showsOriginal = true};
  write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(std::vector{claude, off})));
  const auto model = makeModel();
  presenters.log.clear();
  model->ai().refresh();
  EXPECT_EQ(told(), RecordingPresenters::Log{"tile.refreshUsage Claude"});
  EXPECT_NE(model->ai().selectedTile(), nullptr);
  // Selecting a profile without a running tile is allowed; callers of selectedTile have to expect
  // a null result.
  model->ai().selectProfile(model->profiles()[1]);
  EXPECT_EQ(model->ai().selectedTile(), nullptr);
}

}  // namespace
}  // namespace kd
