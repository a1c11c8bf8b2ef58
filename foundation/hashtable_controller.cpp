/*
 * Keeps a tree of declared hash tables under "/"-separated paths and a size plan, and creates each
 * table lazily through its factory. Declare adds nodes and entries and discards the plan;
 * AllocateAll plans each entry at its preferred size; Get or CreateAll then build missing tables
 * at the planned size, so AllocateAll must follow the last Declare or Remove before a table is
 * created. Every public method takes the one mutex, and the private and Unlocked helpers expect it
 * held. Save and Restore copy the tree with shared table owners and rebuild it.
 */
#include "foundation/hashtable_controller.h"

#include <iostream>
#include <new>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "foundation/logfile.h"
#include "foundation/os_dependent.h"

namespace {

// Splits at the first "/": the component before it and the rest after it.
// A path without "/" is one component with an empty rest.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  // Example: "hash/eval/pawn" gives {"hash", "eval/pawn"}; "hash" gives {"hash", ""}, whose empty
  // rest ends the walks in FindNode and DeclareUnlocked.
  const std::string::size_type slash = path.find('/');
  if (slash == std::string::npos) return {path, std::string()};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

// Linear search; names stay unique among siblings because DeclareUnlocked creates a child only
// when this search finds none.
HashtableNode* FindChild(const HashtableNode& node, const std::string& name) {
  for (const auto& child : node.children) {
    if (child->name == name) return child.get();
  }
  return nullptr;
}

// Depth first, the node before its children, children in creation order.
template <typename Visit>
void VisitTree(HashtableNode* node, Visit&& visit) {
  // Recursion depth equals path depth; the callback may change entries but must not add or remove
  // children, since the loop iterates over that vector.
  visit(*node);
  for (const auto& child : node->children) VisitTree(child.get(), visit);
}

// Resets only the controller's owner; a table still held by a caller or a Snapshot lives on until
// its last owner lets go.
void DropTableReferences(HashtableNode* root) {
  if (root == nullptr) return;
  VisitTree(root, [](HashtableNode& node) {
    if (node.entry) node.entry->table.reset();
  });
}

const char kLowOnMemoryWarning[] = "WARNING: Low on memory. Hashtable allocation failed!";

}  // namespace

std::string HashtableNode::FullPath() const {
  if (parent == nullptr) return name;
  return parent->FullPath() + "/" + name;
}

HashtableController::HashtableController() = default;

HashtableController::~HashtableController() {
  std::lock_guard<std::mutex> lock(mutex_);
  DropTableReferences(root_.get());
  path_to_memory_limit_map_.reset();
  root_.reset();
}

// Caller holds the mutex. With root "a", "a" returns the root, "a/b" its child b, and "x/b" or a
// missing child gives nullptr.
HashtableNode* HashtableController::FindNode(const std::string& full_path) const {
  if (!root_) return nullptr;
  auto [component, rest] = SplitPath(full_path);
  if (component != root_->name) return nullptr;
  HashtableNode* node = root_.get();
  while (!rest.empty()) {
    std::tie(component, rest) = SplitPath(rest);
    node = FindChild(*node, component);
    if (node == nullptr) return nullptr;
  }
  return node;
}

// Any declaration, even a repeat, discards the plan, so CreateTable needs a fresh AllocateAll
// before it can build a table.
void HashtableController::Declare(const std::string& full_path,
                                  const HashtableDeclaration& declaration,
                                  HashtableFactory factory) {
  std::lock_guard<std::mutex> lock(mutex_);
  DeclareUnlocked(full_path, declaration, factory);
  path_to_memory_limit_map_.reset();
}

HashtableNode* HashtableController::DeclareUnlocked(const std::string& full_path,
                                                    const HashtableDeclaration& declaration,
                                                    HashtableFactory factory) {
  auto [component, rest] = SplitPath(full_path);
  // The tree has one root; a path that starts elsewhere could never be found.
  if (root_ && component != root_->name) {
    throw std::invalid_argument("hashtable path '" + full_path + "' does not begin with '" +
                                root_->name + "'");
  }
  // The first declaration names the root after its first component: declaring "hash/tt" creates
  // root "hash" and child "tt".
  if (!root_) {
    root_ = std::make_unique<HashtableNode>();
    root_->name = component;
  }
  HashtableNode* node = root_.get();
  while (!rest.empty()) {
    std::tie(component, rest) = SplitPath(rest);
    HashtableNode* child = FindChild(*node, component);
    if (child == nullptr) {
      auto created = std::make_unique<HashtableNode>();
      created->name = component;
      created->parent = node;
      child = created.get();
      node->children.push_back(std::move(created));
    }
    node = child;
  }
  // A repeat declaration keeps the node and its children but drops the old table, so the next Get
  // uses the new factory.
  if (node->entry) {
    node->entry->declaration = declaration;
    node->entry->factory = factory;
    node->entry->table.reset();
  } else {
    node->entry.reset(new HashtableEntry{declaration, factory, nullptr});
  }
  return node;
}

// Dropping every table first makes the next Get rebuild each one at its newly planned size rather
// than keep an older one.
void HashtableController::AllocateAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  DropTableReferences(root_.get());
  auto plan = std::make_unique<Plan>();
  if (root_) {
    VisitTree(root_.get(), [&plan](HashtableNode& node) {
      if (node.entry) (*plan)[node.FullPath()] = node.entry->declaration.preferred_bytes;
    });
  }
  path_to_memory_limit_map_ = std::move(plan);
}

std::shared_ptr<AbstractHashtable> HashtableController::Get(const std::string& full_path) {
  std::lock_guard<std::mutex> lock(mutex_);
  HashtableNode* node = FindNode(full_path);
  if (node == nullptr || !node->entry) return nullptr;
  HashtableEntry& entry = *node->entry;
  // Creation runs under the mutex, so concurrent callers for one path share a single table; if
  // CreateTable throws, the entry stays empty and a later Get tries again.
  if (!entry.table) CreateTable(entry, full_path);
  return entry.table;
}

void HashtableController::CreateTable(HashtableEntry& entry, const std::string& full_path) {
  // 1. The planned size; a path that the plan lacks is a broken invariant.
  static const Plan kNoPlan;
  // Without any plan the lookup goes to an empty static map, so the assert reports the path
  // instead of dereferencing null.
  const Plan& path_to_memory_limit_map =
      path_to_memory_limit_map_ ? *path_to_memory_limit_map_ : kNoPlan;
  const auto it = path_to_memory_limit_map.find(full_path);
  CHECKED_ASSERT(it != path_to_memory_limit_map.end(),
                 "Internal error: '" + full_path + "' cannot be found in the plans");
  const std::uint64_t size_in_bytes = it->second;

  // 2. and 3. Create the table and store it in the entry.
  try {
    // entry.table is assigned only after the factory returns, so a bad_alloc leaves the entry
    // without a table.
    std::unique_ptr<AbstractHashtable> pNewTable = entry.factory(size_in_bytes);
    CHECKED_ASSERT(pNewTable != nullptr, "allocator must never return nullptr");
    entry.table = std::shared_ptr<AbstractHashtable>(std::move(pNewTable));
  } catch (const std::bad_alloc&) {
    std::cerr << kLowOnMemoryWarning << "\n";
    std::cerr.flush();
    // LogOnly takes the Logfile's output mutex while the controller's is held, which is the
    // documented lock order.
    LogOnly(kLowOnMemoryWarning);
    throw;
  }

  // 4. Report the new table to the log only, with the planned size.
  PrintLogOnlyMessage("table allocated (path: ", '"', full_path, '"',
                      ", size_in_bytes: ", size_in_bytes, ")\n");
}

void HashtableController::CreateAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!root_ || !path_to_memory_limit_map_) return;
  // Skips existing tables and paths absent from the plan; an exception ends the walk with the
  // earlier tables already created.
  VisitTree(root_.get(), [this](HashtableNode& node) {
    if (!node.entry || node.entry->table) return;
    const std::string full_path = node.FullPath();
    if (path_to_memory_limit_map_->count(full_path) != 0) CreateTable(*node.entry, full_path);
  });
}

HashtableController::Snapshot HashtableController::Save() {
  std::lock_guard<std::mutex> lock(mutex_);
  Snapshot snapshot;
  if (root_) {
    VisitTree(root_.get(), [&snapshot](HashtableNode& node) {
      // Copying each HashtableEntry adds an owner of its table; the plan is copied deeply, so
      // later planning leaves the snapshot unchanged.
      if (node.entry) snapshot.entries.emplace_back(node.FullPath(), *node.entry);
    });
  }
  if (path_to_memory_limit_map_) snapshot.plan = std::make_unique<Plan>(*path_to_memory_limit_map_);
  return snapshot;
}

void HashtableController::Restore(Snapshot snapshot) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Drops the current tree with its table references; re-declaring the saved paths in tree order
  // rebuilds the same sibling order, and each saved table moves back into its entry.
  DropTableReferences(root_.get());
  root_.reset();
  for (auto& [full_path, entry] : snapshot.entries)
    DeclareUnlocked(full_path, entry.declaration, entry.factory)->entry->table =
        std::move(entry.table);
  path_to_memory_limit_map_ = std::move(snapshot.plan);
}

void HashtableController::Remove(const std::string& full_path) {
  std::lock_guard<std::mutex> lock(mutex_);
  path_to_memory_limit_map_.reset();
  HashtableNode* node = FindNode(full_path);
  if (node == nullptr) return;
  // Example: with only "a/b/c" declared, removing it erases c, b and root a; while "a/b/c" exists,
  // removing "a/b" only clears b's entry.
  node->entry.reset();
  // Prune the node and every ancestor left without children and entry.
  while (node != nullptr && node->children.empty() && !node->entry) {
    HashtableNode* parent = node->parent;
    if (parent == nullptr) {
      root_.reset();
    } else {
      auto& siblings = parent->children;
      for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == node) {
          siblings.erase(it);
          break;
        }
      }
    }
    node = parent;
  }
}

void HashtableController::RemoveAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  DropTableReferences(root_.get());
  root_.reset();
  path_to_memory_limit_map_.reset();
}

void HashtableController::Release(const std::string& full_path) {
  std::lock_guard<std::mutex> lock(mutex_);
  HashtableNode* node = FindNode(full_path);
  // The next Get of this path builds a new table while the plan still lists it; holders of the old
  // table keep it.
  if (node != nullptr && node->entry) node->entry->table.reset();
}

void HashtableController::FreeAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  DropTableReferences(root_.get());
}

std::shared_ptr<AbstractHashtable> HashtableController::GetExisting(const std::string& full_path) {
  std::lock_guard<std::mutex> lock(mutex_);
  HashtableNode* node = FindNode(full_path);
  if (node == nullptr || !node->entry) return nullptr;
  return node->entry->table;
}

std::uint64_t HashtableController::TableSizeInBytes(const std::string& full_path) {
  std::lock_guard<std::mutex> lock(mutex_);
  return TableSizeInBytesUnlocked(full_path);
}

std::uint64_t HashtableController::TotalSizeInBytes() {
  std::lock_guard<std::mutex> lock(mutex_);
  return TotalSizeInBytesUnlocked();
}

std::uint64_t HashtableController::PlannedTotalBytes() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::uint64_t total = 0;
  if (path_to_memory_limit_map_) {
    for (const auto& planned : *path_to_memory_limit_map_) total += planned.second;
  }
  return total;
}

// The caller holds Mutex(); a path without a node, entry or created table counts 0.
std::uint64_t HashtableController::TableSizeInBytesUnlocked(const std::string& full_path) const {
  const HashtableNode* node = FindNode(full_path);
  if (node == nullptr || !node->entry || !node->entry->table) return 0;
  return node->entry->table->SizeInBytes();
}

std::uint64_t HashtableController::TotalSizeInBytesUnlocked() const {
  std::uint64_t total = 0;
  if (root_) {
    VisitTree(root_.get(), [&total](HashtableNode& node) {
      if (node.entry && node.entry->table) total += node.entry->table->SizeInBytes();
    });
  }
  return total;
}

HashtableController& GetHashtableController() {
  static HashtableController controller;
  return controller;
}

HashtableScope::HashtableScope(HashtableController& controller, std::string base_path)
    : controller_(&controller), base_path_(std::move(base_path)) {}

void HashtableScope::Declare(const std::string& path, const HashtableDeclaration& declaration,
                             HashtableFactory factory) {
  controller_->Declare(FullPath(path), declaration, factory);
}

std::shared_ptr<AbstractHashtable> HashtableScope::Get(const std::string& path) {
  return controller_->Get(FullPath(path));
}

// Plain concatenation, no separator added: base "hash/" with "tt" gives "hash/tt", but base "hash"
// gives "hashtt".
std::string HashtableScope::FullPath(const std::string& path) const {
  return base_path_ + path;
}
