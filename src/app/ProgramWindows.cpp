/*
 * Hands the app shell factories instead of finished widgets: the share card, the App Icons page,
 * the About icon and the unlock celebration are each built when the shell calls the matching
 * lambda, and read the services, model and editor assembly at that moment. The settings pages and
 * the celebration share one small lambda for their icon preview services.
 */
#include "app/ProgramWindows.h"

#include "app/EditorAssembly.h"
#include "app/ModelShareCard.h"
#include "app/ProgramServices.h"
#include "app/ProgramStore.h"
#include "app/WindowScenes.h"
#include "editor/views/EditorWindow.h"
#include "settings/views/AppIconPicker.h"
#include "settings/views/AppIconUnlockCelebration.h"
#include "settings/views/VelmoraIconPreview.h"
#include "sharing/views/ShareCardView.h"

namespace kd {

void addProgramWindows(ProgramServices& services, ProgramStore& store, EditorAssembly& editor) {
  App& app = store.app;
  Model& model = store.model;
  app.setShareCard([&services, &model, &editor]() -> QWidget* {
    // The snapshot renderers and card services come from the editor assembly, while the collection
    // is made anew from the model for each card.
    auto* card = new sharing::ShareCardView(modelCollection(model, services.renderers), editor.snapshotRenderers,
                                            editor.cardServices(), {});
    // The card editor is the receiver, so Qt drops both connections when it is destroyed, though
    // the model lives on.
    for (const auto changed : {&Model::profilesChanged, &Model::localAppsChanged}) {
      QObject::connect(&model, changed, &card->cards(), &sharing::ShareCardEditor::followSource);
    }
    return card;
  });
  // The program's icon as the settings show it, in its chosen style and moving.
  const auto iconPreview = [&services] {
    // The other factories capture this lambda by copy, since it is a local that ends with this
    // function; what it refers to does not.
    return AppIconPreviewServices{services.ownIcon, services.system.desktop.motion, services.system.clock};
  };
  app.setAppIconsPage([&services, iconPreview] {
    return new AppIconPicker({services.defaults, services.rewards, services.ownIcon, iconPreview()});
  });
  app.setAboutIcon([&services, iconPreview] {
    return new VelmoraIconPreview(iconPreview(), services.defaults, services.rewards, 80, true);
  });
  // The previews of other styles a closed window showed leave the tile's alone.
  QObject::connect(&app.scenes(), &WindowScenes::windowClosed, &services.ownIcon,
                   [&services] { services.ownIcon.forgetOtherRenderers(); });
  // Its button opens the App Icons page.
  app.addEditorPart([&services, &app, iconPreview](EditorWindow& window) {
    // Capturing `app` by reference binds to the App itself, not to the local name, so the button
    // still works after this function has returned.
    new AppIconUnlockCelebration(
        services.rewards, iconPreview(), [&app] { app.openSettings(SettingsPage::appIcons); }, &window);
  });
}

}  // namespace kd
