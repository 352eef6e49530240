// The third assembly unit: the editor window's parts over the store's adapters, made in
// this order. The editor's own state that the stage and the inspector share (the sample
// badge's audition, the Mail scene, the auditioned Finder face); the stage with the
// previews other rooms lend it and the badge's part made with it; the inspector column
// with every room's panes and the looks sheet; the share parts over the editor.
#pragma once

#include "app/SafariStage.h"
#include "editor/MailPreviewMode.h"
#include "editor/PreviewRenderers.h"
#include "editor/views/InspectorPanes.h"
#include "live/ai/views/ThinkingStage.h"
#include "live/ai/views/UsageStage.h"
#include "live/badges/views/BadgeAudition.h"
#include "live/badges/views/BadgeStage.h"
#include "live/browsers/views/ChromeExample.h"
#include "live/browsers/views/SafariSamples.h"
#include "live/finder/views/FinderEditorModel.h"
#include "live/finder/views/FinderPreview.h"
#include "live/mail/views/MailStage.h"
#include "live/messages/views/MessagesActivity.h"
#include "looks/views/LookSheets.h"
#include "platform/desktop/DesktopFileSharing.h"
#include "shaders/views/ShaderGalleryRenderer.h"
#include "sharing/CreationCardEditor.h"
#include "sharing/SnapshotRenderers.h"

#include <QPointer>
#include <QUrl>

#include <functional>

namespace kd {

class PreviewStage;
struct ProgramServices;
struct ProgramStore;

struct EditorAssembly {
  // `programServices` and `programStore` must outlive the editor's parts; `libraryHost` is the icon
  // library service's address.
  EditorAssembly(ProgramServices& programServices, ProgramStore& programStore, const QUrl& libraryHost);
  // The windows made of these parts go first: one still open when the event loop ended
  // would otherwise outlive them.
  ~EditorAssembly();
  EditorAssembly(const EditorAssembly&) = delete;
  EditorAssembly& operator=(const EditorAssembly&) = delete;

  // What the share card editors are made with, over the editor and in their own window.
  sharing::CreationCardServices cardServices();

  ProgramServices& services;
  ProgramStore& store;
  // The open editor's stage, for the inspector to follow.
  PreviewStage* stage = nullptr;
  // The sample badge's part of that stage, made and gone with it.
  QPointer<BadgeStage> badgeStage;
  // The Badges row's audition of the sample badge and the Mail animation the stage plays:
  // the editor's own state, shared by the inspector and the stage.
  BadgeAudition badgeAudition;
  MailPreviewMode mailPreview;
  // The rooms' parts of the stage: Mail's scene, the thinking preview, the usage preview
  // with its example percentage, Chrome's example of a page load and the Safari compass's
  // samples.
  MailStage mailStage;
  ThinkingStage thinkingStage;
  UsageStage usageStage;
  // The Finder face the Finder pane auditions, shown by the stage in place of the stored one.
  FinderAudition finderAudition;
  // The stage's Finder face: a preview laid over its card, which the stage ticks.
  QPointer<FinderPreview> stageFinder;
  const FinderPreview::Services finderPreview;
  PreviewRenderers stageRenderers;
  // Ends the stage's running finish, whose pictures would outlive a closed editor.
  std::function<void()> stopStageFinish;
  ChromeExample chromeExample;
  SafariSamples safariSamples;
  // The Safari compass on the stage: one preview, hidden on the card, lends its frames,
  // set to the selected compass and the editor's samples before each use.
  SafariStage safariStage;
  // The Messages presenter as the editor's views see it: the stage's bubble and the pane's.
  DockMessagesActivity messagesActivity;
  // The editor's inspector column. Panes of other rooms plug in through `panes`; one left
  // unset hides its row.
  ShaderGalleryRenderer shaderGallery;
  InspectorPanes panes;
  const FinderStill finderStill;
  // The looks sheet over the editor, opened from the inspector's looks controls.
  LookSheets lookSheets;
  // Share cards: snapshots drawn by the program's own renderers.
  const sharing::SnapshotRenderers snapshotRenderers;
  platform::DesktopFileSharing fileSharing;

 private:
  void fillStageRenderers();
  PreviewStage* makeStage();
  void followStage();
  void addRoomPanes(const QUrl& libraryHost);
  void addFinderPane();
  void addThinkingPane();
  void addSafariPane();
  void addLooksControls();
  void addAccountPane();
  void addColumn();
  void addSidebarAndShare();
};

}  // namespace kd
