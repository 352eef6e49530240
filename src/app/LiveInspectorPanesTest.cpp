// The live panes' Accessibility cards in the program's window over the real store: a
// change of trust alone, taken in by the window's poll, shows or hides them.
#include "app/LivePanesHarness.h"
#include "app/ModelEditor.h"
#include "artwork/controls/PermissionCard.h"
#include "editor/ArtworkImport.h"
#include "editor/views/AccessCardPane.h"
#include "editor/views/EditorWindow.h"
#include "editor/views/InspectorColumn.h"
#include "editor/views/InspectorRow.h"
#include "testing/ManualWaits.h"

#include <QAbstractButton>

namespace kd {
namespace {

class LiveInspectorPanesTest : public LivePanesHarness {
 protected:
  testing::ManualWaits waits;
};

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
  ModelInspector inspector(*model, renderers, launcher);
  ArtworkImport import(inspector, standIn.system.filePanels);
  auto* column = new InspectorColumn(inspector, import, livePanes(inspector));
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

}  // namespace
}  // namespace kd
