/*
 * Flattens the scripted element trees into indexed nodes and answers reads, hit tests, ancestry
 * and change queries from them. The nodes point into the state given to rebuild, so it has to run
 * again when that state is replaced. lookUp turns an element into a node or an error, and
 * attribute and hit go on from such a node. rebuild hands back the trees before, which
 * changesSince compares with the current ones; the earlier state must still be alive for that.
 */
#include "platform/StandInTrees.h"

namespace kd::platform {

// Terminated entries are passed over, so a running application is found even behind a terminated
// one with the same pid.
const DesktopApplication* runningApplication(const DesktopState& state, std::int32_t pid) {
  for (const DesktopApplication& a : state.applications) {
    if (a.application.pid == pid && !a.application.terminated) return &a;
  }
  return nullptr;
}

namespace {

// Adds each node's linked elements after its own children; a place the tree lacks adds
// nothing.
void link(FlatTree& tree) {
  // Runs once the whole tree is flattened, since a link may lead to a place that comes later. A
  // linked element keeps its own parent, so AXParent and isWithin do not follow links.
  for (FlatNode& n : tree.nodes) {
    for (const auto& path : n.node->links) {
      if (auto it = tree.byPath.find(path); it != tree.byPath.end()) n.children.push_back(tree.nodes[it->second].id);
    }
  }
}

// Fills `into` with the elements of `ids`, reusing its list.
void assignElements(std::int32_t pid, std::span<const std::uint32_t> ids, AXRead& into) {
  auto* list = std::get_if<std::vector<AXElement>>(&into.value);
  if (!list) list = &into.value.emplace<std::vector<AXElement>>();
  list->clear();
  for (std::uint32_t id : ids) list->push_back({pid, id});
  into.error = AXError::success;
}

}  // namespace

void StandInTrees::flatten(FlatTree& tree, std::map<std::vector<std::uint32_t>, std::uint32_t>& pathIds,
                           const AXNode& node, int parent, const std::vector<std::uint32_t>& path) {
  std::uint32_t id = 0;
  // The empty path is the application element, whose id is 0; counted ids start at 1 and never
  // clash with it.
  if (!path.empty()) {
    // A place seen before keeps its id, and only a new one takes the next number. The counter is
    // shared by all applications.
    auto [it, added] = pathIds.try_emplace(path, nextId_);
    if (added) ++nextId_;
    id = it->second;
  }
  const std::size_t index = tree.nodes.size();
  tree.nodes.push_back({&node, id, parent, path, {}});
  tree.byId[id] = index;
  tree.byPath[path] = index;
  for (std::uint32_t i = 0; i < node.children.size(); ++i) {
    std::vector<std::uint32_t> childPath = path;
    childPath.push_back(i);
    // A node is added before its children, so the child about to be flattened lands at exactly
    // this index.
    const std::size_t child = tree.nodes.size();
    flatten(tree, pathIds, node.children[i], static_cast<int>(index), childPath);
    // The recursion may have moved the vector's storage, so both nodes are reached by index and
    // not through a reference held across the call.
    tree.nodes[index].children.push_back(tree.nodes[child].id);
  }
}

StandInTrees::Trees StandInTrees::rebuild(const DesktopState& state) {
  Trees before = std::exchange(trees_, {});
  std::unordered_map<std::int32_t, std::map<std::vector<std::uint32_t>, std::uint32_t>> kept;
  for (const DesktopApplication& a : state.applications) {
    if (a.application.terminated || !a.element) continue;
    auto& pathIds = kept[a.application.pid];
    // Takes over the ids of places that are gone as well: a list closed and later shown at the
    // same place gets its old id back. Applications no longer running are not carried into `kept`,
    // so their ids are dropped.
    if (auto old = ids_.find(a.application.pid); old != ids_.end()) pathIds = std::move(old->second);
    FlatTree& tree = trees_[a.application.pid];
    flatten(tree, pathIds, *a.element, -1, {});
    link(tree);
  }
  ids_ = std::move(kept);
  return before;
}

const FlatNode* StandInTrees::lookUp(const DesktopState& state, const AXElement& element, AXError& error) const {
  if (!state.trusted) {
    error = AXError::apiDisabled;
    return nullptr;
  }
  if (!runningApplication(state, element.pid)) {
    error = AXError::invalidElement;
    return nullptr;
  }
  auto tree = trees_.find(element.pid);
  // The application runs but its entry scripts no element tree.
  if (tree == trees_.end()) {
    error = AXError::cannotComplete;
    return nullptr;
  }
  auto index = tree->second.byId.find(element.id);
  if (index == tree->second.byId.end()) {
    error = AXError::invalidElement;
    return nullptr;
  }
  const FlatNode& node = tree->second.nodes[index->second];
  // A failure scripted on the node itself comes last, after the element is known to exist.
  if (node.node->failure != AXError::success) {
    error = node.node->failure;
    return nullptr;
  }
  error = AXError::success;
  return &node;
}

void StandInTrees::attribute(std::int32_t pid, const FlatNode& n, std::string_view name, AXRead& into) const {
  if (name == "AXChildren") return assignElements(pid, n.children, into);
  if (name == "AXSelectedChildren") {
    if (!n.node->selectedChildren) {
      into.error = AXError::attributeUnsupported;
      return;
    }
    auto* list = std::get_if<std::vector<AXElement>>(&into.value);
    if (!list) list = &into.value.emplace<std::vector<AXElement>>();
    list->clear();
    // The indices count through n.children, where linked elements follow the node's own; an index
    // past the own children selects a linked one.
    for (std::size_t i : *n.node->selectedChildren) list->push_back({pid, n.children[i]});
    into.error = AXError::success;
    return;
  }
  if (name == "AXParent") {
    if (n.parent < 0) {
      into.error = AXError::noValue;
      return;
    }
    into.error = AXError::success;
    into.value = AXElement{pid, trees_.at(pid).nodes[static_cast<std::size_t>(n.parent)].id};
    return;
  }
  // References are tried before plain attributes, so a reference wins over a value of the same
  // name.
  for (const AXReference& reference : n.node->references) {
    if (reference.name == name) return resolve(pid, reference, into);
  }
  const AXValue* value = n.node->find(name);
  if (!value) {
    // An absent attribute is unsupported, while one present but empty has no value. Either way
    // into.value keeps what it held, so the error must be checked before the value is used.
    into.error = AXError::attributeUnsupported;
  } else if (std::holds_alternative<std::monostate>(*value)) {
    into.error = AXError::noValue;
  } else {
    into.error = AXError::success;
    into.value = *value;
  }
}

// The elements at a reference's places; a place the tree does not have is no element
// (one: no value; in a list: left out).
void StandInTrees::resolve(std::int32_t pid, const AXReference& reference, AXRead& into) const {
  const FlatTree& tree = trees_.at(pid);
  std::vector<AXElement> found;
  for (const auto& path : reference.places) {
    if (auto it = tree.byPath.find(path); it != tree.byPath.end()) found.push_back({pid, tree.nodes[it->second].id});
  }
  if (reference.list) {
    into.error = AXError::success;
    into.value = std::move(found);
  } else if (found.empty()) {
    into.error = AXError::noValue;
  } else {
    into.error = AXError::success;
    into.value = found.front();
  }
}

const FlatNode* StandInTrees::hit(std::int32_t pid, const FlatNode& n, QPointF point) const {
  const FlatTree& tree = trees_.at(pid);
  // Children are asked before the node's own frame, which makes the deepest match win; among
  // overlapping siblings it is the first. A child lying outside its parent's frame is found too.
  for (std::uint32_t child : n.children) {
    if (const FlatNode* found = hit(pid, tree.nodes[tree.byId.at(child)], point)) return found;
  }
  const AXValue* frame = n.node->find("AXFrame");
  if (frame && std::holds_alternative<QRectF>(*frame) && std::get<QRectF>(*frame).contains(point)) return &n;
  return nullptr;
}

bool StandInTrees::isWithin(const AXElement& element, const AXElement& ancestor) const {
  if (element.pid != ancestor.pid) return false;
  const FlatTree& tree = trees_.at(element.pid);
  auto index = tree.byId.find(element.id);
  if (index == tree.byId.end()) return false;
  // Climbs by parent index until the application element's -1. The element itself is compared
  // first, so it counts as within itself.
  for (int i = static_cast<int>(index->second); i >= 0; i = tree.nodes[static_cast<std::size_t>(i)].parent) {
    if (tree.nodes[static_cast<std::size_t>(i)].id == ancestor.id) return true;
  }
  return false;
}

std::vector<std::pair<AXElement, std::string>> StandInTrees::changesSince(const Trees& before) const {
  std::vector<std::pair<AXElement, std::string>> changes;
  for (const auto& [pid, tree] : trees_) {
    auto old = before.find(pid);
    // An application that has just gained a tree reports nothing, rather than a creation for each
    // of its elements.
    if (old == before.end()) continue;
    for (const FlatNode& n : tree.nodes) {
      auto was = old->second.byPath.find(n.path);
      // Compares places, not contents: when children A, B become X, A, B, the new place is index
      // 2, so B is reported as created and not X. Places that vanished are not reported.
      if (was == old->second.byPath.end()) {
        changes.push_back({{pid, n.id}, "AXCreated"});
      } else if (old->second.nodes[was->second].node->selectedChildren != n.node->selectedChildren) {
        changes.push_back({{pid, n.id}, "AXSelectedChildrenChanged"});
      }
    }
  }
  return changes;
}

}  // namespace kd::platform
