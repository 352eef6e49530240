// The sheet the editor shows, and the results that come back after a restart.
#include "looks/views/LookSheets.h"

#include "looks/store/LooksFixture.h"
#include "looks/views/LookSheetProbe.h"

#include <QPushButton>

namespace kd {
namespace {

// The fixture's defaults and files outlast each model, so dropping one model and making another
// plays a restart of the program.
class LookSheetsTest : public LooksFixture, public LookSheetProbe {
 protected:
  // A batch applied to one app, recorded by a store that is then gone.
  LookBatch appliedBatch() {
    const LocalApp editor = app("Editor");
    configure({editor});
    const LookBatch batch = batchOf(dusk(), {editor});
    const auto model = makeModel();
    model->recordBatch(batch);
    model->runLookBatch(batch.id, false);
    return batch;
  }

  QWidget window;
};

TEST_F(LookSheetsTest, ResultsOpenWhenTheProgramStoppedComeBackAndClosedOnesDoNot) {
  const LookBatch batch = appliedBatch();
  {
    const auto model = makeModel();
    // Declared after the model, so it is destroyed first; it keeps a reference to the model.
    LookSheets sheets(*model, defaults, standIn.filePanels);
    sheets.open({*model->lastLookBatch()}, &window);
    ASSERT_TRUE(sheets.shown());
    // At the end of this block the destructor deletes the open sheet without going through
    // dismiss(), so the stored id survives as it would after a stop.
    EXPECT_EQ(defaults.get(kOpenLookResultID), lookResultID(batch.id));
  }
  {
    const auto model = makeModel();
    LookSheets sheets(*model, defaults, standIn.filePanels);
    sheets.reopen(&window);
    ASSERT_TRUE(sheets.shown()) << "the results were open as the program stopped";
    EXPECT_TRUE(shows(*sheets.shown(), "Applied"));
    // No quit is under way, so dismiss() empties the stored id and clears the pointer at once,
    // though the widget itself is deleted later.
    click(*sheets.shown(), "Close");
    EXPECT_FALSE(sheets.shown());
    EXPECT_EQ(defaults.get(kOpenLookResultID), "");
  }
  const auto model = makeModel();
  LookSheets sheets(*model, defaults, standIn.filePanels);
  sheets.reopen(&window);
  EXPECT_FALSE(sheets.shown()) << "closed results stay closed";
}

TEST_F(LookSheetsTest, OnlyTheLastBatchsResultsComeBack) {
  const LookBatch batch = appliedBatch();
  // A fresh id is well formed but matches no batch, which tells a comparison of ids from a mere
  // test for an empty value.
  defaults.set(kOpenLookResultID, lookResultID(QUuid::createUuid()));
  const auto model = makeModel();
  LookSheets sheets(*model, defaults, standIn.filePanels);
  sheets.reopen(&window);
  EXPECT_FALSE(sheets.shown());

  // A sheet on show is left alone.
  defaults.set(kOpenLookResultID, lookResultID(batch.id));
  // An empty route opens the save form. While it is on show reopen() returns at its first test, so
  // the same pointer must come back.
  sheets.open({}, &window);
  LookSheet* form = sheets.shown();
  sheets.reopen(&window);
  EXPECT_EQ(sheets.shown(), form);
}

}  // namespace
}  // namespace kd
