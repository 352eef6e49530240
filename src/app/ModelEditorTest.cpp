// What the editor's Accessibility card is told of the real store's selection: the
// desktop's trust, whether the app runs (found through a link too), and whether it is
// the program itself.
#include "app/ModelEditor.h"

#include "model/ModelHarness.h"

#include <filesystem>

namespace kd {
namespace {

using ModelEditorTest = ModelHarness;

TEST_F(ModelEditorTest, TheAccessFactsComeFromTheDesktop) {
  const std::string notes = bundle("Applications/Notes.app", "com.apple.Notes");
  const std::string link = folder.file("Notes link.app");
  std::filesystem::create_directory_symlink(notes, link);
  LocalApp app{.id = QUuid::createUuid(), .url = url(notes), .bundleID = "com.apple.Notes"};
  writeApps({app});
  ownBundlePath = folder.file("Kaleidrop.app");
  const auto model = makeModel();
  ModelEditor editor(*model, noRenderers(), dockRendering);

  editor.selectLocal(model->localApps().front());
  RenderingAccessFacts facts = editor.renderingAccessFacts();
  EXPECT_TRUE(facts.hasApplication);
  EXPECT_EQ(facts.app->id, app.id);
  EXPECT_FALSE(facts.running);
  EXPECT_FALSE(facts.ownBundle);
  EXPECT_FALSE(facts.accessibilityGranted);
  EXPECT_FALSE(facts.nativeTiles) << "the harness's Dock takes no tiles";

  platform::DesktopState state;
  state.trusted = true;
  state.applications.push_back({.application = {.pid = 7, .bundleIdentifier = "com.apple.Notes", .bundlePath = link}});
  standIn.desktop.setState(state);
  facts = editor.renderingAccessFacts();
  EXPECT_TRUE(facts.running) << "a running copy reached through a link is the same app";
  EXPECT_TRUE(facts.accessibilityGranted);

  ownBundlePath = link;
  const auto itself = makeModel();
  ModelEditor ownEditor(*itself, noRenderers(), dockRendering);
  ownEditor.selectLocal(itself->localApps().front());
  EXPECT_TRUE(ownEditor.renderingAccessFacts().ownBundle);
}

// The AI applications' template marks come from their own bundles, read once: a product
// without its application or without the file has none.
TEST_F(ModelEditorTest, ProductMarksAreReadOnceFromTheInstalledApplications) {
  QImage mark(30, 30, QImage::Format_ARGB32);
  mark.fill(Qt::black);
  const std::string claude = bundle("Applications/Claude.app", std::string(nativeIdentifier(Product::claude)));
  write("Applications/Claude.app/Contents/Resources/TrayIconTemplate@2x.png", pngData(mark));
  bundle("Applications/ChatGPT.app", std::string(nativeIdentifier(Product::chat)));
  const auto model = makeModel();
  ModelEditor editor(*model, noRenderers(), dockRendering);
  for (const auto& [product, marked] :
       {std::pair{Product::claude, true}, {Product::chat, false}, {Product::cursor, false}}) {
    EXPECT_EQ(!editor.productMark(product).isNull(), marked) << rawValue(product);
  }
  std::filesystem::remove(claude + "/Contents/Resources/TrayIconTemplate@2x.png");
  EXPECT_FALSE(editor.productMark(Product::claude).isNull()) << "kept from the first reading";
}

// A live-step row names its application only where one is installed; an absent one's row
// shows the placeholder.
TEST_F(ModelEditorTest, ALiveRowNamesItsApplicationOnlyWhenItIsThere) {
  const std::string mail = bundle("System/Applications/Mail.app", "com.apple.mail");
  write("System/Applications/Messages.app/Contents/readme.txt", "not an application");
  const auto model = makeModel();
  ModelEditor editor(*model, noRenderers(), dockRendering);
  using Kind = LiveChoice::Kind;
  const std::pair<Kind, std::optional<std::string>> rows[] = {
      {Kind::mail, mail}, {Kind::safari, std::nullopt}, {Kind::messages, std::nullopt}, {Kind::finder, std::nullopt}};
  for (const auto& [kind, path] : rows) {
    EXPECT_EQ(editor.liveChoicePath({.kind = kind}), path) << int(kind);
  }
}

}  // namespace
}  // namespace kd
