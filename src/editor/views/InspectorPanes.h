// The inspector rows whose controls belong to other rooms (the badge effects, the Mail
// and Messages panes, the shader picker, the decorations, the music player's options and
// the thinking animation, Chrome's page loading), and the Finder and Safari panes. The app hands in a pane per row, so
// the editor links none of those rooms' widget libraries; a pane left unset hides its row until its widget exists.
#pragma once

#include <QWidget>

#include <QByteArray>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kd {

struct InspectorPane {
  // Makes the pane's controls for the current selection; unset: the row is hidden.
  std::function<QWidget*(QWidget* parent)> make;
  // Shows the store's state again in a pane that `make` made; unset: the pane follows
  // the store itself.
  std::function<void(QWidget* pane)> refresh;
  // The collapsed row's summary; unset: the column's own.
  std::function<std::string()> summary;

  explicit operator bool() const { return static_cast<bool>(make); }
};

// A pane's `refresh`, or a hosting pane's `release` or `reveal`, over the widget type
// that its `make` makes: `use` (a callable or a member function of `Widget`) gets the pane
// as that widget, then the call's other arguments.
template <class Widget, class Use>
auto paneAs(Use use) {
  return [use = std::move(use)](QWidget* pane, auto&&... rest) {
    return std::invoke(use, *static_cast<Widget*>(pane), std::forward<decltype(rest)>(rest)...);
  };
}

// A pane that takes the place of the column's sections for the selection and shows them
// inside itself (the Finder face editor, whose Style tab holds them).
struct HostingPane {
  // Makes the pane around `sections`, the column's section stack, which it shows and
  // keeps until release() hands it back.
  std::function<QWidget*(QWidget* sections, QWidget* parent)> make;
  // Gives the section stack back, parentless, before the pane is dropped.
  std::function<QWidget*(QWidget* pane)> release;
  // Shows the sections with `row` (one of them) scrolled to the top.
  std::function<void(QWidget* pane, QWidget* row)> reveal;

  explicit operator bool() const { return static_cast<bool>(make); }
};

// The custom artwork the user offers to the icon library, with what the form proposes.
struct ArtworkContribution {
  QByteArray png;
  std::vector<std::string> appTags;
  std::string name;
};

// What the icon library sheet is opened for: the edited app and what to do with a pick.
struct LibraryBrowse {
  std::string appName;
  std::vector<std::string> appTags;
  // Takes the picked icon's id, name and artwork.
  std::function<void(const std::string& id, const std::string& name, const QByteArray& png)> use;
};

struct InspectorPanes {
  InspectorPane badges;
  // The Mail pane's rows: the envelope themes, the writing styles and the activity rules.
  InspectorPane mailEnvelope;
  InspectorPane mailWriting;
  InspectorPane mailActivity;
  // The Messages pane's rows: the bubble design and the activity.
  InspectorPane messagesBubble;
  InspectorPane messagesActivity;
  InspectorPane shaders;
  InspectorPane dressUp;
  // Shown instead of the sections while the selected app has a Finder face.
  HostingPane finder;
  InspectorPane nowPlaying;
  InspectorPane thinking;
  // The Safari pane: one row per section of the compass editor, by section name
  // ("Presets", "Case & dial", "Needle", "Activity"); unset hides them.
  std::function<InspectorPane(const std::string& section)> safari;
  // Opens the contribution form over `window`; unset: "Contribute this icon…" is not offered.
  std::function<void(QWidget* window, const ArtworkContribution& offer)> contribute;
  InspectorPane pageLoading;
  // Opens the icon library sheet over `window`; unset: the "Icon Library" tile is not offered.
  std::function<void(QWidget* window, const LibraryBrowse& browse)> library;
  // The looks controls at the end of the column's header ("Save Look…" and the "Looks"
  // menu); unset: none.
  std::function<QWidget*(QWidget* parent)> looks;
  // The AI account block, above everything else while a live profile is selected.
  InspectorPane account;
};

}  // namespace kd
