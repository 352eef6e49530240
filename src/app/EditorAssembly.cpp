/*
 * Puts the editor window together from the program's services and store: the preview stage, the
 * inspector panes and column, the action bar, the sidebar's live thumbnails and the share sheet.
 * The constructor builds no widgets; it registers a stage factory, pane makers and editor parts,
 * which run later for each editor and reach back here through captured pointers. The stage, badge
 * stage and Finder preview members point to those made last. Auditions, previews and samples are
 * held here because the panes change them and the stage shows them. The stage has to be made
 * before the column part runs, which connects to it.
 */
#include "app/EditorAssembly.h"

#include "app/EditorShare.h"
#include "app/FinishPanes.h"
#include "app/IconLibraryOpener.h"
#include "app/LiveInspectorPanes.h"
#include "app/ProgramServices.h"
#include "app/ProgramStore.h"
#include "app/ShareRenderers.h"
#include "app/StageDockBadge.h"
#include "app/StagePreviews.h"
#include "editor/views/ActionBar.h"
#include "editor/views/EditorWindow.h"
#include "editor/views/InspectorColumn.h"
#include "editor/views/PreviewStage.h"
#include "editor/views/Sidebar.h"
#include "library/views/ContributionView.h"
#include "live/ai/live/AssistantTile.h"
#include "live/ai/live/ProductInstallation.h"
#include "live/ai/store/AiStore.h"
#include "live/ai/views/AccountRow.h"
#include "live/ai/views/ThinkingPulseAccess.h"
#include "live/ai/views/ThinkingSection.h"
#include "live/browsers/render/ChromeOrb.h"
#include "live/browsers/store/BrowsersStore.h"
#include "live/browsers/tiles/ChromeLiveIcon.h"
#include "live/browsers/tiles/SafariTiles.h"
#include "live/browsers/views/SafariPane.h"
#include "live/finder/dock/DockFinderTiles.h"
#include "live/finder/views/FinderInspector.h"
#include "live/messages/dock/DockMessagesTiles.h"
#include "live/music/live/PlayerOptionsEditor.h"
#include "live/music/store/MusicStore.h"
#include "live/music/views/PlayerPreview.h"
#include "looks/views/LooksMenu.h"
#include "platform/Paths.h"
#include "shaders/render/ShaderEngine.h"
#include "sharing/views/CreationCardSheet.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>
#include <utility>

namespace kd {
namespace {

// A lookup in one of the AI part's maps by profile.
template <class Value>
std::optional<Value> foundIn(const std::map<QUuid, Value>& map, const QUuid& id) {
  const auto found = map.find(id);
  // The value is copied out, so the result stays valid when the map changes later. A profile with
  // no entry gives none.
  return found == map.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace

// Members are initialised in the order of their declaration, so services and store, which the
// other initialisers read, must be declared before them. Several callbacks capture this, so the
// object has to keep its address for as long as they can be called.
EditorAssembly::EditorAssembly(ProgramServices& programServices, ProgramStore& programStore, const QUrl& libraryHost)
    : services(programServices),
      store(programStore),
      badgeAudition(services.now),
      mailStage(mailPreview, services.system.clock),
      thinkingStage(store.stageModel, store.stageModel, services.system.clock),
      usageStage(store.stageModel, store.stageModel, services.system.desktop.motion),
      finderPreview{
          .renderers = services.renderers,
          .inputs = {.now = services.now,
                     .pointer =
                         [this] { return services.overlayClock.toScreen(services.system.desktop.input.pointer()); },
                     .reduceMotion = services.reduceMotion},
          .activity = store.presenters.finderTiles().activity(),
          .primaryTop = [this] { return services.overlayClock.primaryTop(); }},
      chromeExample(
          services.system.clock,
          [](double seconds, std::function<void()> run) {
            // The cast cuts off what is below a millisecond: 1.5 seconds waits 1500 ms, and 0.0125
            // seconds waits 12 ms.
            QTimer::singleShot(static_cast<int>(seconds * 1000), std::move(run));
          },
          [&browsers = store.model.browsers()] { return browsers.chromeLive() != nullptr; }),
      safariStage(services.system.clock, services.system.desktop.motion, services.renderers),
      messagesActivity(store.presenters.messagesTiles()),
      finderStill([this](const FinderFace& face, const FinderPose& pose, int side) {
        // The two signatures differ in order: the callback gets the pose before the side, the
        // artwork takes the side first.
        return services.finderArtwork.still(face, side, pose);
      }),
      lookSheets(store.looksModel, services.defaults, services.system.filePanels),
      snapshotRenderers(shareRenderers({.renderers = services.renderers,
                                        .system = services.system,
                                        .defaults = services.defaults,
                                        .originals = services.productOriginals,
                                        .stripWater = services.stripWater})) {
  // The renderers are filled first, because makeStage hands them to each stage, and the panes are
  // set up before the column that is built from them.
  fillStageRenderers();
  store.app.setStageFactory([this] { return makeStage(); });
  addRoomPanes(libraryHost);
  addColumn();
  addSidebarAndShare();
}

// The windows go first, while every member still exists: their panes and stage hold callbacks that
// capture this object, and the end of a stage calls stopStageFinish. A scene with no open window
// gives null, and deleting null does nothing.
EditorAssembly::~EditorAssembly() {
  for (const char* scene : {"editor", "share-card"}) delete store.app.scenes().window(scene);
}

// The renderers are filled once and serve each stage in turn. They therefore capture the model or
// this object and look up the current tile, live icon or selection on each call, instead of
// keeping a pointer that a later change would leave behind.
void EditorAssembly::fillStageRenderers() {
  Model& model = store.model;
  // The frame comes from the stage's hidden Finder preview, fed with the edited app after the
  // audition is applied, so a choice being tried out shows before it is saved. With no preview yet
  // the still is returned as it came. The time passed in is not used.
  stageRenderers.finderFace = [this](const LocalApp& edited, const QImage& still, double) -> QImage {
    return stageFinder == nullptr ? still : stageFinder->frameFor(finderAudition.applied(edited));
  };
  // A music app's tile comes from its options editor: the live cover, else the sample album.
  stageRenderers.playerFrame = [&model](const LocalApp& player) {
    return model.music().playerEditor(player).previewImage();
  };
  // The editor's strip of the selection, at the editor surface, as the previews show usage.
  stageRenderers.thinkingStrip = [this](const Style& style, PreviewAnimations::StripDone done) {
    const Product product = store.stageModel.product();
    // Usage, countdown and product are read when the strip is asked for, so a strip that arrives
    // later shows the values of that moment.
    startThinkingStrip(stage,
                       {.base = base(style, product, std::nullopt, services.productIcon),
                        .style = style,
                        .used = store.inspectorModel.previewPercent(),
                        .thinking = true,
                        .product = product,
                        .waterTilt = 0,
                        .countdown = store.inspectorModel.previewCountdown(),
                        .surface = ThinkingStrip::Surface::editor},
                       services.stripWater, [done = std::move(done)](std::optional<ThinkingStrip> strip) {
                         // A strip that could not be made is passed on as a null pointer, so the
                         // receiver has to test for it. One that was made is moved into shared
                         // storage and not copied.
                         done(strip ? std::make_shared<const ThinkingStrip>(std::move(*strip)) : nullptr);
                       });
  };
  // The selected AI tile lends the stage the frame it shows, when made from the same style.
  stageRenderers.aiTileFrame = [&model](const Style& style) {
    // With no tile selected the result is a null image, which tells the caller that there is no
    // frame to borrow.
    const AssistantTile* tile = model.ai().selectedTile();
    return tile ? tile->previewFrame(style) : QImage();
  };
  // Chrome's example of a page load on the stage, over the still it is shown (an orb per
  // still), and the live icon's own editor frame.
  const auto exampleOrb = std::make_shared<std::pair<qint64, std::shared_ptr<const ChromeOrb>>>();
  stageRenderers.chromeExample = [exampleOrb](const QImage& still, double t) {
    // An image's cache key changes with its contents, so the orb is built again only for another
    // still. Calls with keys 7, 7 and 9 build one at the first and the third call. The test for a
    // null orb covers the very first call, when the stored key is still zero.
    if (!exampleOrb->second || exampleOrb->first != still.cacheKey()) {
      *exampleOrb = {still.cacheKey(), std::make_shared<const ChromeOrb>(still)};
    }
    return exampleOrb->second->image(t);
  };
  stageRenderers.chromeFrame = [&model](bool preview) {
    ChromeLiveIcon* live = model.browsers().chromeLive();
    // There may be no live Chrome icon at all, so it is asked for on each call, and a null image
    // stands for none.
    return live ? live->editorFrame(preview) : QImage();
  };
  stageRenderers.chromeLoading = [&model] {
    const ChromeLiveIcon* live = model.browsers().chromeLive();
    return live != nullptr && live->activity() == ChromeActivity::loading;
  };
  safariStage.fill(stageRenderers);
  addLiveAppPreviews(stageRenderers, services.renderers, messagesActivity);
  // The returned function is kept, because makeStage connects it to the end of each stage.
  stopStageFinish = addStageFinish(stageRenderers, services.renderers, services.pointer);
  addWaterPreview(stageRenderers, services.productIcon, [this] { return services.waterMotion.roll(); });
}

// Called through the stage factory for each new editor. It replaces the badge stage, stage and
// Finder preview pointers together, and the shared renderers and editor parts then work on the new
// ones.
PreviewStage* EditorAssembly::makeStage() {
  platform::System& system = services.system;
  // A new editor starts with the Safari samples off.
  safariSamples.reset();
  badgeStage = new BadgeStage(
      {.model = store.stageModel,
       .readings = store.stageModel,
       .defaults = services.defaults,
       .audition = badgeAudition,
       .clock = system.clock,
       .motion = system.desktop.motion,
       .dockBadge = [&desktop = system.desktop](const std::string& path) { return dockBadgeCount(desktop, path); }});
  stage = new PreviewStage({store.stageModel, store.stageModel, store.stageModel}, services.defaults,
                           {system.wallpaper,
                            system.appearance,
                            system.clock,
                            system.desktop.motion,
                            stageRenderers,
                            {&mailStage, &thinkingStage, &usageStage, &chromeExample, &safariSamples, badgeStage}});
  // The stage takes the badge stage in its constructor, so the badge stage has to exist first and
  // can only get its parent now. From here on the stage owns it and deletes it.
  badgeStage->setParent(stage);
  stageFinder = new FinderPreview(finderPreview, stage->card());
  // It serves as a source of frames for the finderFace renderer, which the stage draws itself, so
  // the widget stays hidden.
  stageFinder->hide();
  safariStage.attach(*stage, store.model.browsers().safariTiles().activity());
  // The finish was set up with the shared renderers and not by this stage, so it is stopped
  // explicitly. When destroyed is emitted only the QObject part of the stage is left, so the
  // handler must not use the stage.
  QObject::connect(stage, &QObject::destroyed, [this] { stopStageFinish(); });
  followStage();
  return stage;
}

// The stage follows the editor's shared state and the store.
void EditorAssembly::followStage() {
  // The stage is the receiver or context of every connection made here, so they all end with it.
  // The lambdas hold their own copy of the pointer, because the member moves on to the next
  // editor's stage.
  Model& model = store.model;
  QObject::connect(&finderAudition, &FinderAudition::changed, stage, &PreviewStage::refresh);
  QObject::connect(&messagesActivity, &MessagesActivity::changed, stage, &PreviewStage::followLiveChange);
  // The other appearance shows on its own backdrop, its previews from the start.
  QObject::connect(&model, &Model::editingAppearanceChanged, stage, [shown = stage, &model] {
    shown->followAppearance(model.editingAppearance() == IconAppearance::dark);
  });
  // The live preview turns while a page loads: it follows the live icon's state.
  const auto followLive = [&model, shown = stage] {
    // The live icon can come and go while the editor is open. Each new one is a new object with no
    // connections, so this runs again whenever the store reports a change.
    if (ChromeLiveIcon* live = model.browsers().chromeLive()) {
      QObject::connect(live, &ChromeLiveIcon::activityChanged, shown, &PreviewStage::followLiveChange);
    }
  };
  QObject::connect(&model.browsers(), &BrowsersStore::chromeLiveChanged, stage, followLive);
  // The signal reports later changes only, so a live icon that already exists is connected here.
  followLive();
}

// Fills the table of panes that each inspector column is given. The entries are mostly functions
// that make a pane on request, so nothing is shown yet, and what they capture must last as long as
// the assembly.
void EditorAssembly::addRoomPanes(const QUrl& libraryHost) {
  addFinishPanes(panes, {.inspector = store.inspectorModel,
                         .renderers = services.renderers,
                         .productIcon = services.productIcon,
                         .defaults = services.defaults,
                         .view = services.shaderViews,
                         .engine = ShaderEngine::shared(),
                         .gallery = shaderGallery});
  // The badge, Mail, Messages, Now Playing and Page loading rows; their previews play on
  // the stage and the Dock.
  addLivePanes(panes, {.inspector = store.inspectorModel,
                       .audition = badgeAudition,
                       .mailPreview = mailPreview,
                       .messagesActivity = messagesActivity,
                       .chromeExample = chromeExample,
                       .alignment = services.badgeAlignment,
                       .desktop = services.system.desktop,
                       .sampleCount = [this]() -> std::optional<std::int64_t> {
                         // A count is given only while the stage's badge is a sample. Before the
                         // first stage, or with a real reading on the badge, there is none.
                         if (badgeStage == nullptr || !badgeStage->badge().sample) return std::nullopt;
                         return badgeStage->badge().count;
                       }});
  addFinderPane();
  addThinkingPane();
  addSafariPane();
  // The address is copied into the function, since the constructor's reference may be gone by the
  // time a contribution is offered.
  panes.contribute = [this, libraryHost](QWidget* window, const ArtworkContribution& offer) {
    auto* form = new ContributionView(offer.png, offer.appTags, offer.name, {services.network, libraryHost},
                                      services.defaults, services.rewards, window);
    // open() returns at once and leaves the form on screen, so the form has to delete itself when
    // it is closed.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->open();
  };
  panes.library = iconLibraryOpener(
      {.network = services.network,
       .host = libraryHost,
       .defaults = services.defaults,
       .dataFolder = platform::dataFolder(),
       .panels = services.system.filePanels,
       .removalAddress = QString::fromStdString(platform::plistString(services.info, kIconRemovalKey).value_or(""))});
  addLooksControls();
  addAccountPane();
}

void EditorAssembly::addFinderPane() {
  panes.finder.make = [this](QWidget* sections, QWidget* parent) -> QWidget* {
    // The pane gets the same audition that the finderFace renderer applies. Its changed signal
    // refreshes the stage, which is how a choice made in the pane reaches the preview.
    return new FinderInspector(store.finderEditor, finderStill, finderAudition, sections, parent);
  };
  panes.finder.release = paneAs<FinderInspector>(&FinderInspector::takeFooter);
  panes.finder.reveal = paneAs<FinderInspector>(&FinderInspector::showStyle);
}

// The Thinking section: its gallery renders on the strip pool and its previews play on the
// stage, and "Replay Thinking" on the profile's Dock tile too.
void EditorAssembly::addThinkingPane() {
  ModelInspector& inspector = store.inspectorModel;
  panes.thinking.make = [this, &inspector](QWidget* parent) -> QWidget* {
    platform::DesktopServices& desktop = services.system.desktop;
    return new ThinkingSection(
        {.state =
             [&inspector, &desktop] {
               // The state is gathered anew on each call, so a refresh of the section picks up the
               // current style, usage, access and motion setting with no copy to keep in step.
               return ThinkingSectionState{.style = inspector.style(),
                                           .product = inspector.product(),
                                           .productName = inspector.productName(),
                                           .used = inspector.previewPercent(),
                                           .countdown = inspector.previewCountdown(),
                                           .trusted = desktop.trust.isTrusted(),
                                           .missing = desktop.trust.missing(),
                                           .reduceMotion = desktop.motion.reduceMotion()};
             },
         .setStyle = [&inspector](const Style& style) { inspector.setStyle(style); },
         .playPreview = [this](bool onDock) { thinkingStage.play(onDock); },
         .requestAccess = [&desktop] { ThinkingPulseAccess::request(desktop.trust, desktop.workspace); },
         .openSystemURL = services.openURL,
         .defaults = services.defaults,
         .gallery = {.start =
                         [this](const StripRequest& request, std::function<void(std::optional<ThinkingStrip>)> done) {
                           // The gallery's strips are started on the application object, where the
                           // stage's own strip is started on the stage, so they do not depend on
                           // which stage is current.
                           return startThinkingStrip(QCoreApplication::instance(), request, services.stripWater,
                                                     std::move(done));
                         },
                     .base = [productIcon = services.productIcon](
                                 const Style& style,
                                 Product product) { return base(style, product, std::nullopt, productIcon); },
                     .productIcon = services.productIcon,
                     .finish = galleryFinish(services.renderers, [&inspector] { return inspector.effectApp(); }),
                     .clock = services.system.clock}},
        parent);
  };
  panes.thinking.refresh = paneAs<ThinkingSection>(&ThinkingSection::refresh);
  panes.thinking.summary = [&inspector] {
    // A style holds its animation by product, so the summary names the one for the product
    // selected now.
    return std::string(rawValue(inspector.style().animation(inspector.product())));
  };
}

// The Safari pane, a row per section of the compass editor, with the stage's samples.
void EditorAssembly::addSafariPane() {
  panes.safari = [this](const std::string& section) {
    InspectorPane pane;
    // The section name is copied into the maker, which runs after this function has returned.
    pane.make = [this, section](QWidget* parent) -> QWidget* {
      return new SafariPane(store.inspectorModel.safariCompass(), store.model.browsers().safariTiles().activity(),
                            safariSamples, services.system.desktop.trust, services.openURL,
                            QString::fromStdString(section), parent);
    };
    pane.refresh = paneAs<SafariPane>(&SafariPane::refresh);
    return pane;
  };
}

// The looks controls open the sheet over the editor; the results of the last batch come
// back once the editor is on screen.
void EditorAssembly::addLooksControls() {
  panes.looks = [this](QWidget* parent) -> QWidget* {
    // The window is asked for when a sheet opens and not when the menu is made, because the parent
    // may not yet sit in its final window then.
    return new LooksMenu(
        store.looksModel, [this, parent](const LookSheetRoute& route) { lookSheets.open(route, parent->window()); },
        parent);
  };
  store.app.addEditorPart([this](EditorWindow& editor) {
    // A zero timer runs once control is back in the event loop, after the window's construction.
    // With the editor as its context, it is dropped if the editor is gone by then.
    QTimer::singleShot(0, &editor, [this, &editor] { lookSheets.reopen(&editor); });
  });
}

// The AI account block: usage, status and the usage page's connection.
void EditorAssembly::addAccountPane() {
  panes.account.make = [this](QWidget* parent) -> QWidget* {
    AiStore& ai = store.model.ai();
    platform::System& system = services.system;
    // The row gets functions and not values, so a refresh reads the store again. A profile without
    // a reading or status gives none, by way of foundIn.
    return new AccountRow(
        {.profile = [&ai] { return ai.profile(); },
         .product = [this] { return store.inspectorModel.product(); },
         .displayName =
             [&system](Product product) { return displayName(product, system.installedApps, system.places); },
         // The sidebar's marks, read once from the installed applications.
         .mark = [this](Product product) { return store.editorModel.productMark(product); },
         .reading = [&ai](const QUuid& id) { return foundIn(ai.nativeRows(), id); },
         .status = [&ai](const QUuid& id) { return foundIn(ai.nativeStatus(), id); },
         .connected =
             [this](const LiveProfile& live) {
               // A session belongs to a profile and a product together, so both are needed to find
               // it.
               return services.dashboards.session(live.id, live.product).isConnected();
             },
         .refresh = [&ai] { ai.refresh(); },
         .connect = [&ai](const LiveProfile& live) { ai.connectUsage(live); },
         .disconnect = [&ai](const LiveProfile& live) { ai.disconnectUsage(live); },
         .open = [&ai](const LiveProfile& live) { ai.openAccount(live); }},
        parent);
  };
  panes.account.refresh = paneAs<AccountRow>(&AccountRow::refresh);
}

// The inspector column and action bar of each editor window, following the stage.
void EditorAssembly::addColumn() {
  store.app.addEditorPart([this](EditorWindow& editor) {
    auto* column = new InspectorColumn(store.inspectorModel, store.inspectorModel, store.artworkImport, panes);
    auto* actions = new ActionBar(store.inspectorModel, store.inspectorModel, [column, this] {
      // The Safari samples and the Chrome example are held by the assembly and not by the column,
      // so they are ended here beside the closing of the sections.
      column->closeAllSections();
      safariSamples.reset();
      chromeExample.stop();
    });
    QObject::connect(actions, &ActionBar::removeLiveRequested, &editor, &EditorWindow::confirmRemoval);
    editor.setInspector(column, actions);
    // A part of the icon clicked on the stage opens its section in the inspector; the
    // section opened last decides the stage's hint, sample badge and handles.
    QObject::connect(stage, &PreviewStage::sectionRevealed, column, [column](const QString& title) {
      // A title that names no section is ignored.
      if (const auto section = sectionNamed(title.toStdString())) column->revealSection(*section);
    });
    QObject::connect(column, &InspectorColumn::sectionsChanged, stage, [column, shown = stage, this] {
      const std::vector<std::string>& open = column->openSections().titles();
      // The title is copied, and with no section open there is none. If "Badges" was opened after
      // another section it is the last one, and closing it gives the place back to the other.
      const std::optional<std::string> last = open.empty() ? std::nullopt : std::optional(open.back());
      // Opening "Badges" auditions its effect afresh.
      if (last == "Badges" && shown->lastSection() != last) badgeAudition.touch();
      // Stored after the comparison above, which needs the previous section: the other way round,
      // "Badges" would always equal the stored one and its effect would not be auditioned on
      // opening.
      shown->setLastSection(last);
    });
    // Another item starts with its sections closed, the idle Mail scene, no Chrome example
    // and no badge replay.
    QObject::connect(&editor, &EditorWindow::selectedItemChanged, column, [column, this] {
      column->closeAllSections();
      // The mail preview is shared by the pane and the stage and outlives the selection, so the
      // scene chosen for the last item would otherwise carry over to the next.
      mailPreview.setMode("idle");
      chromeExample.stop();
      badgeAudition.endReplay();
    });
  });
}

void EditorAssembly::addSidebarAndShare() {
  // A music app's sidebar thumbnail is its live tile, never the sample album: the app's
  // icon while the player shows nothing.
  store.app.addEditorPart([&music = store.model.music()](EditorWindow& editor) {
    editor.sidebar().setLiveThumbnail([&music](const LocalApp& each, const QImage& still, QWidget* parent) -> QWidget* {
      // Null means no live thumbnail: the app has no live player, or it is set to show its
      // original icon.
      if (!each.livePlayer() || each.showsOriginal == true) return nullptr;
      return new PlayerPreview(still, false, music.playerEditor(each), 40, parent);
    });
  });
  // The share sheet over the editor, for the selected icon.
  store.app.addEditorPart([this](EditorWindow& editor) {
    auto* share = new EditorShare(editor, snapshotRenderers, cardServices());
    // makeStage sets the badge stage before the stage, so testing the stage covers both pointers.
    if (stage) share->follow(*stage, store.stageModel, *badgeStage);
  });
}

// Put together anew for each editor window. With no gallery service configured the service address
// is none, and the icon is passed as a function so that the sheet gets the one displayed when it
// asks.
sharing::CreationCardServices EditorAssembly::cardServices() {
  return sharing::CreationCardServices{
      .defaults = services.defaults,
      .motion = services.system.desktop.motion,
      .clock = services.system.clock,
      .filePanels = services.system.filePanels,
      .fileSharing = fileSharing,
      .network = &services.network,
      .service = services.galleryService ? std::optional(QUrl(QString::fromStdString(*services.galleryService)))
                                         : std::nullopt,
      .rewards = &services.rewards,
      .badgeOverlay = sharing::paintedBadgeOverlay(),
      .appIcon = [this] { return services.ownIcon.displayedImage(); }};
}

}  // namespace kd
