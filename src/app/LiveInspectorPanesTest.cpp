// The live panes in the program's inspector column over the real store: the Accessibility
// cards follow a change of trust alone, taken in by the window's poll; the panes let go of
// what the store releases and take up what it makes after they were shown.
#include "app/LivePanesHarness.h"
#include "app/ModelEditor.h"
#include "artwork/controls/PermissionCard.h"
#include "editor/ArtworkImport.h"
#include "editor/views/AccessCardPane.h"
#include "editor/views/ActionBar.h"
#include "editor/views/EditorWindow.h"
#include "editor/views/InspectorColumn.h"
#include "editor/views/InspectorRow.h"
#include "live/browsers/views/PageLoadingPane.h"
#include "live/music/live/PlayerOptionsEditor.h"
#include "live/music/views/PlayerInspector.h"
#include "testing/ManualWaits.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QSlider>

namespace kd {
namespace {

class LiveInspectorPanesTest : public LivePanesHarness {
 protected:
  testing::ManualWaits waits;
};

// The column and action bar the editor shows for the only app, that app selected; the
// action bar's "Restore Original Icon" closes the rows, as in the program.
class LiveColumnTest : public LivePanesHarness {
 protected:
  void open(const LocalApp& app) {
    close();
    writeApps({app});
    model = makeModel();
    model->selectLocal(model->localApps()[0]);
    inspector = std::make_unique<ModelInspector>(*model, renderers, originals, launcher);
    import = std::make_unique<ArtworkImport>(*inspector, standIn.system.filePanels);
    column = std::make_unique<InspectorColumn>(*inspector, *inspector, *import, livePanes(*inspector));
    actions = std::make_unique<ActionBar>(*inspector, *inspector, [this] { column->closeAllSections(); });
  }
  void close() {
    actions.reset();
    column.reset();
    import.reset();
    inspector.reset();
    model.reset();
  }
  // Opens the row and gives its controls.
  template <class Pane>
  Pane* openRow(InspectorSection section) {
    column->row(section)->header()->click();
    return dynamic_cast<Pane*>(column->row(section)->body());
  }

  std::unique_ptr<Model> model;
  std::unique_ptr<ModelInspector> inspector;
  std::unique_ptr<ArtworkImport> import;
  std::unique_ptr<InspectorColumn> column;
  std::unique_ptr<ActionBar> actions;
};

LocalApp musicApp(const LocalApp& record) {
  LocalApp app = record;
  app.playback = PlayerOptions{};
  return app;
}

// Mail with a badge effect and its rules on: both cards stand while the program is not
// trusted, and follow the trust within a second, with no store change between.
TEST_F(LiveInspectorPanesTest, TheCardsFollowTheTrustWithoutAStoreChange) {
  LocalApp mail = record("/System/Applications/Mail.app", "com.apple.mail");
  mail.mailActivity = MailOptions{};
  mail.badgeOptions = BadgeOptions{.effect = BadgeEffect::fire};
  writeApps({mail});
  const auto model = makeModel();
  model->selectLocal(model->localApps()[0]);
  ModelEditor editorModel(*model, renderers, dockRendering);
  EditorWindow window(editorModel, defaults, nullptr, {.after = waits.wait()});
  ModelInspector inspector(*model, renderers, originals, launcher);
  ArtworkImport import(inspector, standIn.system.filePanels);
  auto* column = new InspectorColumn(inspector, inspector, import, livePanes(inspector));
  window.setInspector(column, new QWidget);
  std::vector<AccessCardPane*> cards;
  for (const InspectorSection section : {InspectorSection::badges, InspectorSection::mailActivity}) {
    column->row(section)->header()->click();
    cards.push_back(dynamic_cast<AccessCardPane*>(column->row(section)->body()));
    ASSERT_NE(cards.back(), nullptr);
  }
  bool storeChanged = false;
  QObject::connect(&inspector, &InspectorModel::changed, [&storeChanged] { storeChanged = true; });

  const struct {
    bool trusted;
    double wait;
    bool shown;
  } steps[] = {
      {false, 0, true},
      {true, 0.9, true},  // not read yet
      {true, 0.1, false},
      {false, 1, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(waits.now + step.wait);
    trust(step.trusted);
    waits.advance(step.wait);
    for (const AccessCardPane* card : cards) EXPECT_EQ(!card->card()->isHidden(), step.shown);
  }
  EXPECT_FALSE(storeChanged);
}

// Both actions release the music app's options editor, an edit still waiting, while its
// "Now Playing" controls stay in the column: their 2 s poll and their controls must touch
// it no more. After a fresh start the reopened row shows the fresh options and writes
// through the editor the store makes from them.
TEST_F(LiveColumnTest, NowPlayingLetsGoOfTheEditorTheStoreReleases) {
  for (const bool remove : {false, true}) {
    SCOPED_TRACE(remove ? "Remove Icon" : "Restore Original Icon");
    open(musicApp(record("/System/Applications/Music.app", "com.apple.Music")));
    auto* shown = openRow<PlayerInspector>(InspectorSection::nowPlaying);
    ASSERT_NE(shown, nullptr);
    shown->keepPaused()->click();
    ASSERT_TRUE(shown->editor()->savePending());

    actions->button(remove ? "Remove Icon" : "Restore Original Icon")->click();
    shown->refreshStatus();
    if (remove) {
      shown->slider("Thickness")->setValue(80);
      EXPECT_TRUE(model->localApps().empty());
      EXPECT_EQ(shown->editor(), nullptr);
      continue;
    }
    ASSERT_EQ(model->localApps()[0].playback, PlayerOptions{.albumArtwork = false});
    ASSERT_EQ(openRow<PlayerInspector>(InspectorSection::nowPlaying), shown);
    ASSERT_NE(shown->editor(), nullptr);
    EXPECT_TRUE(shown->appIcon()->isChecked());
    EXPECT_TRUE(shown->keepPaused()->isChecked());
    shown->albumArt()->click();
    shown->editor()->flush();
    EXPECT_EQ(saved()[0].playback, PlayerOptions{.albumArtwork = true});
  }
}

// The store makes Chrome's live icon after the switch's change has refreshed the row; the
// row shows its status once it runs, and the status's "Enable Access…" asks with the
// system's prompt before it opens the privacy settings.
TEST_F(LiveColumnTest, ChromeStatusFollowsTheLiveIconTheSwitchStarts) {
  LocalApp chrome = record("/Applications/Google Chrome.app", "com.google.Chrome");
  chrome.chromeSpin = false;
  open(chrome);
  auto* pane = openRow<PageLoadingPane>(InspectorSection::pageLoading);
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(pane->status(), nullptr);

  pane->spinToggle()->click();
  ASSERT_NE(inspector->chromeLive(), nullptr);
  ASSERT_NE(pane->status(), nullptr);
  EXPECT_EQ(pane->status()->text(), "Waiting for Google Chrome to open.");

  dynamic_cast<RecordingPresenters::Chrome&>(*inspector->chromeLive()).setActivity(ChromeActivity::accessibility);
  ASSERT_NE(pane->status()->card(), nullptr);
  pane->status()->card()->buttons().front()->click();
  EXPECT_EQ(standIn.desktop.trustPrompts(), 1U);
  EXPECT_EQ(standIn.desktop.openedURLs(), std::vector<std::string>{privacyPaneAddress(PermissionKind::accessibility)});

  pane->spinToggle()->click();
  EXPECT_EQ(inspector->chromeLive(), nullptr);
  EXPECT_EQ(pane->status(), nullptr);
}

}  // namespace
}  // namespace kd
