// The preview stage placed in the editor window over the real store: what it composes,
// the example percentage it writes, the artwork a drop imports, and the window as a user
// sees it with an app selected.
#include "app/EditorShare.h"
#include "app/EditorWindowHarness.h"
#include "artwork/compositor/PngData.h"
#include "editor/views/DropOnStage.h"
#include "editor/views/SelectionColumn.h"
#include "live/ai/store/AiStore.h"
#include "sharing/views/CardViewFixture.h"
#include "sharing/views/CreationCardSheet.h"
#include "sharing/views/CreationCardView.h"
#include "sharing/views/GallerySubmissionSheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>

namespace kd {
namespace {

class ModelStageTest : public EditorWindowHarness {
 protected:
  // An artwork file of one colour.
  std::string artworkFile(const std::string& name, QColor color) const {
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(color);
    return write("Downloads/" + name, pngData(image));
  }

  void addEditorApp() {
    if (!model_) start();
    model_->addLocalApp(url(bundle("Applications/Editor.app", "com.example.Editor")), false);
  }
};

TEST_F(ModelStageTest, TheWindowPlacesTheStageAndItComposesTheSelectedApp) {
  addEditorApp();
  EditorWindow& editor = openEditor();
  PreviewStage* stage = stageIn(editor);
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->composedIcon().size(), QSize(512, 512));
  // The bundle's icon is red; the preview's centre shows it.
  const QColor centre = stage->composedIcon().pixelColor(256, 256);
  EXPECT_GT(centre.red(), 200);
  EXPECT_LT(centre.green(), 60);
}

TEST_F(ModelStageTest, TheExampleSwitchAndSliderWriteTheStore) {
  const LiveProfile claude{.id = QUuid::createUuid(), .product = Product::claude, .name = "Claude"};
  write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(std::vector{claude})));
  start();
  model_->ai().selectProfile(claude);
  EditorWindow& editor = openEditor();
  PreviewStage* stage = stageIn(editor);
  ASSERT_NE(stage, nullptr);
  QCheckBox* example = nullptr;
  for (QCheckBox* box : stage->findChildren<QCheckBox*>()) {
    if (box->text() == "Try an example percentage") example = box;
  }
  ASSERT_NE(example, nullptr);
  example->click();
  EXPECT_TRUE(model_->sample());
  stage->findChild<QSlider*>()->setValue(620);
  EXPECT_DOUBLE_EQ(model_->example(), 62);
}

// The share card takes the stage's picture: while the example percentage shows, its usage
// and its countdown, not the real reading's (here none at all).
TEST_F(ModelStageTest, TheShareCardFollowsTheExamplePercentageAndCountdown) {
  LiveProfile claude{.id = QUuid::createUuid(), .product = Product::claude, .name = "Claude"};
  claude.style.countdownMode = CountdownMode::label;
  write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(std::vector{claude})));
  start();
  model_->ai().selectProfile(claude);
  model_->setSample(true);
  model_->setExample(62);
  const sharing::SnapshotSubject subject = stage_->shareSubject(false, {});
  EXPECT_EQ(subject.used, 62);
  ASSERT_TRUE(subject.countdown);
  EXPECT_EQ(subject.countdown->label, "2d 5h");

  model_->setSample(false);
  EXPECT_EQ(stage_->shareSubject(false, {}).countdown, std::nullopt) << "no reading, no countdown";
}

TEST_F(ModelStageTest, ADroppedFileBecomesTheCustomArtworkUnlessTheSelectionChanged) {
  addEditorApp();
  EditorWindow& editor = openEditor();
  PreviewStage* stage = stageIn(editor);
  ASSERT_NE(stage, nullptr);

  dropOnStage(*stage, {url(artworkFile("blue.jpg", Qt::blue))});
  EXPECT_EQ(model_->note(), "Drop one ICNS, PNG, or .icon file onto the preview.");

  dropOnStage(*stage, {url(artworkFile("BLUE.PNG", Qt::blue))});
  EXPECT_TRUE(stage_->importing());
  // A second drop while the first reads is refused, not queued.
  dropOnStage(*stage, {url(artworkFile("green.png", Qt::green))});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !stage_->importing(); }, 5000));
  const Style style = model_->style();
  EXPECT_EQ(style.source(), ArtworkSource::custom);
  EXPECT_EQ(style.customIconName, "BLUE.PNG");
  EXPECT_EQ(model_->note(), "");

  // Selecting another item while a file reads drops its result.
  model_->ai().newProfile();
  dropOnStage(*stage, {url(artworkFile("red.png", Qt::red))});
  model_->selectLocal(model_->localApps().front());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !stage_->importing(); }, 5000));
  EXPECT_EQ(model_->style().customIconName, "BLUE.PNG");
}

// Looked at under a virtual display: the whole window with an app selected and the stage
// in its middle column.
TEST_F(ModelStageTest, ScreenshotOfTheEditorWithTheStage) {
  addEditorApp();
  EditorWindow& editor = openEditor();
  editor.resize(1100, 760);
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  QTest::qWait(50);
  QDir().mkpath(KD_TEST_ARTIFACTS);
  const QImage shot = editor.grab().toImage();
  shot.save(KD_TEST_ARTIFACTS "/editor-stage.png");
  ASSERT_NE(stageIn(editor), nullptr);
  EXPECT_TRUE(stageIn(editor)->isVisible());
}

// The stage's share button, wired as main wires it, opens the card editor for the selected
// app over the window; looked at under a virtual display with its submission form.
TEST_F(ModelStageTest, ScreenshotOfTheShareSheetOpenedByTheStagesShareButton) {
  sharing::CardViewFixture card;
  EditorShare* share = nullptr;
  parts_.push_back([&](EditorWindow& window) {
    share = new EditorShare(window, {}, card.services());
    share->follow(*stageIn(window), *stage_, *badgeIn(window));
  });
  addEditorApp();
  EditorWindow& editor = openEditor();
  editor.resize(1100, 760);
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  ASSERT_NE(share, nullptr);
  QAbstractButton* button = stageIn(editor)->shareButton();
  ASSERT_TRUE(button->isVisible());
  button->click();

  ASSERT_TRUE(share->sharedCreation());
  EXPECT_EQ(share->sharedCreation()->name, "Editor");
  sharing::CreationCardSheet* sheet = share->sheet();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
  EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
  EXPECT_EQ(sheet->parentWidget(), &editor);
  EXPECT_EQ(sheet->editor().backdrop(), sharing::CardBackdrop::dark);
  EXPECT_EQ(sheet->editor().aspect(), sharing::CreationAspect::square);
  QTest::qWait(50);
  QDir().mkpath(KD_TEST_ARTIFACTS);
  sheet->grab().save(KD_TEST_ARTIFACTS "/share-card-editor.png");

  sheet->view().submitButton()->click();
  sharing::GallerySubmissionSheet* form = sheet->view().submissionSheet();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  QTest::qWait(50);
  form->grab().save(KD_TEST_ARTIFACTS "/share-card-submission.png");
  form->cancelButton()->click();

  sheet->reject();
  EXPECT_FALSE(share->sharedCreation()) << "closing the sheet clears the shared snapshot";
  // The sheet goes before the services it was handed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace kd
