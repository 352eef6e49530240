// The stand-in desktop: a scriptable model of the parts of the desktop that Linux does
// not have (the Dock and its accessibility tree, the running applications as the
// workspace lists them, the window server's list, the global input state, accessibility
// trust, Reduce Motion and Low Power Mode). Tests drive it through setState() and
// postEvent(); the running program reads desktop.json. It is honest: without a file no
// Dock runs and nothing is trusted, and a read fails where the real system would.
//
// The code under test reaches it through one part per service, asked for by name
// (accessibility(), runningApplications(), ...; desktopServices() hands them all out),
// over one shared state and one lock (StandInDesktopShared.h), so every service may be
// used from any thread. Callbacks run on the thread that registered them (its event
// loop must run), never under the lock.
//
// ---- desktop.json (in the stand-in system folder, read when present and on change)
//
// One object; every top-level key may be left out (default in brackets):
//   "trusted"                Bool [false]   accessibility trust; untrusted reads fail with −25211.
//                            While a real dock is followed (dockLayout) the program is
//                            trusted whatever this says, since following one needs no
//                            permission; the trees and event taps here still
//                            follow this.
//   "reduceMotion"           Bool [false]
//   "lowPowerMode"           Bool [false]
//   "secureInput"            Bool [false]   key events reach no tap
//   "modifierFlags"          integer [0]    combined flags: Command 0x100000, Control 0x40000
//   "leftButton"             Bool [false]   the left button is down
//   "pointer"                [x, y] [0, 0]  used where the program has no pointer of its own
//   "secondsSinceKeyDown"    number [none]  seconds before the file was read
//   "secondsSinceMouseMoved" number [none]
//   "keyDownCount"           integer 0…2³²−1 [0]  the session's key-down counter; each
//                            posted key-down advances it (no input device is read)
//   "applications"           array [empty]  running applications, in launch order:
//       "pid" integer > 0 (required, unique), "bundleIdentifier" (required), "bundlePath",
//       "localizedName" (required), "activationPolicy" "regular" | "accessory" |
//       "prohibited" ["regular"], "terminated" Bool [false], "element" (the
//       application's accessibility element, below; none: it has no tree),
//       "automation" integer [−1744] (the answer to whether this program may send the
//       application Apple events: 0 allowed, −1743 refused, −1744 never asked, or
//       another code). The Dock is the application "com.apple.dock".
//   "automationConsent"      object [empty]  Apple-event consent per target bundle
//                            identifier (same codes as "automation", which it overrides
//                            for every application of that identifier). Asking with a
//                            prompt is recorded (consentRequests) and answers as scripted.
//   "frontmost"              pid of one of the applications [none]
//   "windows"                array [empty]  the window list, front to back:
//       "number" integer > 0, "ownerPID", "layer", "bounds" [[x, y], [w, h]] (all
//       required), "onScreen" Bool [true], "alpha" 0…1 [1], "name" [""]
//   "dockLevel"              integer [20]   the Dock's window level
//
// ---- the app switcher (one block, "switcher" [none])
//
//   "switcher"               object         the switcher the Dock shows on Command-Tab:
//       "buttons" array of elements (required), the list's children in order;
//       "frame" [[x, y], [w, h]] (required), the list's frame; "window" integer > 0
//       [none], the number of the unnamed Dock-level window that hosts it.
// A Tab key-down with Command held (postEvent) shows the list as the Dock's last child
// (subrole "AXProcessSwitcherList", the second button selected) with its window; each
// further Tab selects the next button (Shift: the one before). Escape with Command, or
// any event without Command, takes the list and its window away. The Dock needs a tree.
//
// An element is an object keyed by attribute name: "AXRole", "AXSubrole", "AXTitle",
// "AXStatusLabel", "AXOrientation" strings, "AXURL" a URL string, "AXFrame"
// [[x, y], [w, h]] from the primary screen's top left (y down), "AXChildren" an array of
// elements, "AXSelectedChildren" an array of indices into "AXChildren". Another key
// beginning "AX" holds a string, number or Boolean as it stands. null is an attribute
// without a value (reads fail with −25212); a missing attribute is unsupported (−25205);
// "AXParent" follows from the tree; "AXChildren" of an element without children reads
// as an empty list.
//
// Mail's tree adds: "AXIdentifier", "AXValue" strings (as any other "AX" key);
// "AXSelectedTextRange" [location, length], a text range (another value keeps its type);
// "AXMainWindow", "AXFocusedWindow" and "AXFocusedUIElement" the place of one element of the same application's tree
// (an array of child indices from the application element, [] the application itself), "AXWindows" an array of places.
// A place the tree lacks reads as no value (in "AXWindows": left out). Messaging time-outs are per element ([6 s]
// unless the client sets one; the badge reader asks 0.2 s of the Dock). Two keys script the element's behaviour:
// "latency" (seconds each request takes, 0…10; a request whose messaging timeout is shorter fails with −25204 after the
// timeout) and "failure" (a code every request to it fails with: −25211, −25202, −25204, −25205, −25212 or −25200).
//
// An element stays the same element across changes while its place in the tree (its
// chain of child indices) stays and its application keeps its pid; a new pid (the
// application restarted) turns the old elements invalid (−25202). A new place in an
// observed tree posts "AXCreated"; a changed "AXSelectedChildren" posts
// "AXSelectedChildrenChanged".
//
// ---- Messages' window (the Messages live icon)
//
// An application's element may name its main window ("AXMainWindow", a place as in Mail's
// tree). Messages ("com.apple.MobileSMS", "bundlePath" its bundle under the
// system root) then shows its conversation as an element with "AXIdentifier"
// "TranscriptCollectionView" somewhere below that window, whose "AXChildren" are the
// conversation's rows, oldest first, each with an "AXDescription" string; the typing
// indicator is a row without children described by the text of the Messages strings
// table. The Dock's tile of Messages carries "AXURL" (the bundle's file URL) and
// "AXStatusLabel" (the unread count as text; null: no badge). A messaging timeout set
// on an application's element holds for all of its elements.
//
// ---- the Finder's progress window (the Finder live face)
//
// The Finder ("com.apple.finder") lists its windows in "AXWindows" (places, as in Mail's
// tree). A copy in progress shows as a window with "AXIdentifier" "Progress" holding,
// at most five levels below it, an element with "AXRole" "AXStaticText" whose "AXValue"
// is one of the progress messages of the strings table "LocalizableMerged" of the bundle
// "/System/Library/CoreServices/Finder.app" under the system root, each placeholder ("^"
// and a digit) filled in. The Finder asks a messaging time-out of 0.15 s.
//
// ---- Safari's focused window (the Safari live icon)
//
// Safari ("com.apple.Safari", "bundlePath" its bundle) names its focused window
// ("AXFocusedWindow", a place as in Mail's tree). The window's web area, at most five
// levels below it inside "AXWindow", "AXSplitGroup", "AXTabGroup" and "AXGroup"
// elements, carries "AXIdentifier" "BrowserView?IsPageLoaded=false" while a page loads
// and "…=true" once it has loaded. The reader asks a messaging time-out of 0.2 s.
//
// ---- Claude's and Cursor's windows (the AI tiles' response detection)
//
// An application's element lists its windows in "AXWindows" (places, as in Mail's tree);
// the elements below carry "AXRole", "AXDescription" and "AXTitle" strings. Two more keys
// shape an element: "links" (an array of places, as in Mail's tree) lists elements after
// its own "AXChildren", so a tree can hold a cycle or reach an element by two paths; and
// "combinedReads" (Bool [true]) false refuses every request for several attributes at
// once with −25200, single reads still answering. "AXManualAccessibility" may be set on
// an application's element (other writes fail with −25205); every write, refused ones
// too, is recorded (attributeWrites). Answers are delayed by "latency" against the
// client's time-out as above. Asking for trust with the system's prompt is counted
// (trustPrompts) and answers as "trusted" says.
//
// ---- the program's own tile
//
// A Dock tile whose "AXTitle" is "Kaleidrop" is the program's own: the stand-in Dock
// window draws there the content the program gives its tile (StandInDockTile) while it
// gives one, else the plain tile.
//
// ---- distributed notifications (Music's track announcements)
//
// Notifications such as Music's "com.apple.Music.playerInfo" reach their observers only
// through postDistributedNotification (a test playing the poster); desktop.json holds
// none. Each is delivered on the observer's thread with the poster's pid as given.
//
// System addresses handed to the workspace's openURL are recorded (openedURLs), never
// opened.
//
// A malformed file (not JSON, a missing key, a wrong type, a non-finite or absurd
// number, an unknown "frontmost", a pid used twice) is refused with a log line naming
// the key; the last good state stays. A missing file is an empty desktop.
#pragma once

#include "platform/AccessibilityStandIn.h"
#include "platform/AccessibilityTrustStandIn.h"
#include "platform/AutomationStandIn.h"
#include "platform/DesktopServices.h"
#include "platform/DesktopState.h"
#include "platform/DistributedNotificationsStandIn.h"
#include "platform/DockLayout.h"
#include "platform/InputStateStandIn.h"
#include "platform/MediaTime.h"
#include "platform/MotionPreferencesStandIn.h"
#include "platform/RunningApplicationsStandIn.h"
#include "platform/SystemVersionStandIn.h"
#include "platform/WindowListStandIn.h"
#include "platform/WorkspaceStandIn.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QFileSystemWatcher;

namespace kd::platform {

struct StandInDesktopShared;

class StandInDesktop final {
 public:
  // `clock` times the input events; `productVersion` gives the system's version text
  // (read once, on first use).
  explicit StandInDesktop(const Clock& clock,
                          std::function<std::optional<std::string>()> productVersion = standInProductVersion);
  ~StandInDesktop();
  StandInDesktop(const StandInDesktop&) = delete;
  StandInDesktop& operator=(const StandInDesktop&) = delete;

  // The stand-in value "kern.osproductversion".
  static std::optional<std::string> standInProductVersion();

  // ---- its services
  AccessibilityStandIn& accessibility() { return accessibility_; }
  RunningApplicationsStandIn& runningApplications() { return runningApplications_; }
  InputStateStandIn& input() { return input_; }
  WindowListStandIn& windows() { return windows_; }
  AccessibilityTrustStandIn& trust() { return trust_; }
  MotionPreferencesStandIn& motion() { return motion_; }
  SystemVersionStandIn& version() { return version_; }
  AutomationStandIn& automation() { return automation_; }
  WorkspaceStandIn& workspace() { return workspace_; }
  DistributedNotificationsStandIn& notifications() { return notifications_; }
  // Where a real dock that is followed publishes its layout.
  DockLayoutFeed& dockLayout() { return dockLayout_; }

  // ---- driving it

  // Replaces the whole desktop, posting the notifications and change callbacks that
  // the difference calls for.
  void setState(DesktopState state);
  DesktopState state() const;
  // Reads desktop.json at `path`; false (logged, state kept) for a malformed or
  // unreadable file, a symbolic link that loops or leads nowhere included. No file is
  // the empty desktop.
  bool loadFile(const std::string& path);
  // Reads `folder`/desktop.json now and whenever the folder or the file changes.
  void watchFolder(const std::string& folder);
  // Where the pointer comes from; by default the state's "pointer".
  void setPointerSource(std::function<QPointF()> pointer);
  // One event of the input stream: updates the input state and reaches the taps and
  // the mouse-down monitors.
  void postEvent(const InputEvent& event);
  // Posts a notification about `element` to the observers registered for it.
  void postNotification(const AXElement& element, const std::string& notification);
  // Delivers `notification` to the observers of its name, as its sender would post it.
  void postDistributedNotification(const DistributedNotification& notification);
  // Called on the subscribing thread after every change of the state.
  Subscription onStateChange(std::function<void()> changed);
  // Sets what the trust's missing() says; the running program's composition knows it.
  void setMissing(std::optional<std::string> missing);

  // ---- what the code under test asked

  // Attribute reads so far (every request, failed ones too), per attribute name or all.
  std::size_t readCount(std::string_view attribute) const;
  std::size_t readCount() const;
  std::size_t positionQueries() const;
  // Window-server queries so far: whole lists and single windows.
  std::size_t windowQueries() const;
  void resetReadCounts();
  // The attribute writes so far, in order.
  using AXWrite = AXWriteRecord;
  std::vector<AXWrite> attributeWrites() const;
  // How often trust was asked for with the prompt.
  std::size_t trustPrompts() const;
  // The bundle identifiers consent was asked for with a prompt, in order.
  std::vector<std::string> consentRequests() const;
  // The addresses handed to openURL, in order.
  std::vector<std::string> openedURLs() const;

 private:
  std::unique_ptr<StandInDesktopShared> shared_;
  std::unique_ptr<QFileSystemWatcher> watcher_;
  // Before the trust, which reads it.
  DockLayoutFeed dockLayout_;
  AccessibilityStandIn accessibility_;
  RunningApplicationsStandIn runningApplications_;
  InputStateStandIn input_;
  WindowListStandIn windows_;
  AccessibilityTrustStandIn trust_;
  MotionPreferencesStandIn motion_;
  SystemVersionStandIn version_;
  AutomationStandIn automation_;
  WorkspaceStandIn workspace_;
  DistributedNotificationsStandIn notifications_;
};

// Every service of `desktop`.
inline DesktopServices desktopServices(StandInDesktop& desktop) {
  return {desktop.accessibility(), desktop.runningApplications(),
          desktop.input(),         desktop.windows(),
          desktop.trust(),         desktop.motion(),
          desktop.version(),       desktop.automation(),
          desktop.workspace(),     desktop.dockLayout()};
}

}  // namespace kd::platform
