// The accessibility trees of the stand-in desktop's running applications, flattened for
// look-up: an element is its application's pid and an id that stays with the element's
// place in the tree (its chain of child indices) across changes of the state. Not
// thread-safe: the stand-in desktop's lock guards it.
#pragma once

#include "platform/Accessibility.h"
#include "platform/DesktopState.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kd::platform {

// One element of a tree, flattened.
struct FlatNode {
  const AXNode* node;
  std::uint32_t id;
  int parent;  // index in the tree; −1 for the application element
  std::vector<std::uint32_t> path;
  std::vector<std::uint32_t> children;  // ids
};

struct FlatTree {
  std::vector<FlatNode> nodes;
  std::unordered_map<std::uint32_t, std::size_t> byId;
  std::map<std::vector<std::uint32_t>, std::size_t> byPath;
};

class StandInTrees {
 public:
  using Trees = std::unordered_map<std::int32_t, FlatTree>;

  // Flattens the trees of `state`'s running applications, which must outlive them, and
  // returns the trees before; an application that kept its pid keeps its elements' ids.
  Trees rebuild(const DesktopState& state);
  bool contains(std::int32_t pid) const { return trees_.contains(pid); }

  // The element's node in `state`, or the code a request to it fails with.
  const FlatNode* lookUp(const DesktopState& state, const AXElement& element, AXError& error) const;
  // Reads `name` of `node` into `into`; a value of the type `into` holds is assigned in
  // place.
  void attribute(std::int32_t pid, const FlatNode& node, std::string_view name, AXRead& into) const;
  // The deepest element below `node` (itself included) whose frame holds `point`.
  const FlatNode* hit(std::int32_t pid, const FlatNode& node, QPointF point) const;
  // `element` is `ancestor` or lies below it.
  bool isWithin(const AXElement& element, const AXElement& ancestor) const;
  // What changed since `before` in the trees of applications that kept their pid:
  // "AXCreated" for a new place, "AXSelectedChildrenChanged" for a new selection.
  std::vector<std::pair<AXElement, std::string>> changesSince(const Trees& before) const;

 private:
  void flatten(FlatTree& tree, std::map<std::vector<std::uint32_t>, std::uint32_t>& pathIds, const AXNode& node,
               int parent, const std::vector<std::uint32_t>& path);
  void resolve(std::int32_t pid, const AXReference& reference, AXRead& into) const;

  Trees trees_;
  // Element ids by place in the tree, per pid, kept across changes of the state.
  std::unordered_map<std::int32_t, std::map<std::vector<std::uint32_t>, std::uint32_t>> ids_;
  std::uint32_t nextId_ = 1;
};

// The running application `pid` of `state`; none when it does not run.
const DesktopApplication* runningApplication(const DesktopState& state, std::int32_t pid);

}  // namespace kd::platform
