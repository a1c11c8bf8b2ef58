// The process-wide registry of hash tables.
//
// Components declare their tables under "/"-separated paths with a
// declaration of sizes and a factory; AllocateAll plans the memory of every
// declared table, and Get creates a table on its first request at its planned
// size and hands out a shared owner of it.
//
// Lock order: the controller's mutex first, then the output mutex of the
// Logfile. Nothing takes them in the opposite order.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/abstract_hashtable.h"

// Sizes of a declared table. The plan gives every table its preferred size;
// the minimum and maximum are kept for the declaring component.
struct HashtableDeclaration {
  explicit HashtableDeclaration(std::uint64_t bytes)
      : min_bytes(0), preferred_bytes(bytes), max_bytes(bytes) {}
  HashtableDeclaration(std::uint64_t min, std::uint64_t bytes)
      : min_bytes(min), preferred_bytes(bytes), max_bytes(bytes) {}
  HashtableDeclaration(std::uint64_t min, std::uint64_t preferred, std::uint64_t max)
      : min_bytes(min), preferred_bytes(preferred), max_bytes(max) {}

  std::uint64_t min_bytes;
  std::uint64_t preferred_bytes;
  std::uint64_t max_bytes;
};

// Creates a table and resizes it for the given number of bytes. Must never
// return an empty pointer.
using HashtableFactory = std::unique_ptr<AbstractHashtable> (*)(std::uint64_t bytes);

// A declared table: its sizes, its factory and, once created, the table.
struct HashtableEntry {
  HashtableDeclaration declaration;
  HashtableFactory factory;
  std::shared_ptr<AbstractHashtable> table;  // empty until the first Get
};

// One component of a path in the controller's tree.
struct HashtableNode {
  std::string name;
  std::unique_ptr<HashtableEntry> entry;                 // none for a node that only leads on
  HashtableNode* parent = nullptr;                       // none at the root
  std::vector<std::unique_ptr<HashtableNode>> children;  // in creation order

  // The parent's full path, "/" and the name; the root's full path is its name.
  std::string FullPath() const;
};

class HashtableController {
 public:
  // Full path -> planned size in bytes.
  using Plan = std::map<std::string, std::uint64_t>;

  // What the controller holds at one moment: every declared path with its
  // entry (declaration, factory and table, if any), in tree order, and the
  // plan. The snapshot shares the tables, so they live while it does.
  struct Snapshot {
    std::vector<std::pair<std::string, HashtableEntry>> entries;
    std::unique_ptr<Plan> plan;
  };

  // The system uses the one controller of GetHashtableController; further
  // instances are independent registries.
  HashtableController();
  ~HashtableController();
  HashtableController(const HashtableController&) = delete;
  HashtableController& operator=(const HashtableController&) = delete;

  // Creates the missing nodes along `full_path` and gives the last one an
  // entry; an existing entry gets the new declaration and factory and loses
  // its table. Discards the plan. The first component of the path must be
  // the root's name (std::invalid_argument otherwise, changing nothing).
  void Declare(const std::string& full_path, const HashtableDeclaration& declaration,
               HashtableFactory factory);

  // Drops every table reference and plans each declared table at its
  // preferred size. Creates no table.
  void AllocateAll();

  // The table of `full_path`, created through its factory at the planned
  // size on the first request (written to the log). A path without a
  // declaration gives an empty pointer. The path must be in the current plan
  // when the table has to be created. When memory runs out, the warning goes
  // to standard error and the log and std::bad_alloc passes on.
  std::shared_ptr<AbstractHashtable> Get(const std::string& full_path);
  // Creates, as Get does, every declared table of the plan that does not
  // exist yet, in tree order. The first failure passes on as Get's does.
  void CreateAll();

  // Saves the declarations, tables and plan; Restore makes the controller
  // hold exactly those again (a failed replacement of the tables is undone
  // this way).
  Snapshot Save();
  void Restore(Snapshot snapshot);

  // Removes the path's entry, and the node with every ancestor left without
  // children and entry when the node has no children. Discards the plan.
  void Remove(const std::string& full_path);
  // Drops all declarations, tables and the plan.
  void RemoveAll();
  // Drops the controller's reference to the path's table.
  void Release(const std::string& full_path);
  // Drops the controller's reference to every table; declarations and plan stay.
  void FreeAll();
  // The table held at the path, possibly empty; never creates one.
  std::shared_ptr<AbstractHashtable> GetExisting(const std::string& full_path);

  // SizeInBytes of the path's table; 0 when there is none.
  std::uint64_t TableSizeInBytes(const std::string& full_path);
  // Sum of SizeInBytes over every table present.
  std::uint64_t TotalSizeInBytes();
  // Sum of the planned sizes; 0 without a plan.
  std::uint64_t PlannedTotalBytes();

  // The same two queries for callers that already hold Mutex().
  std::uint64_t TableSizeInBytesUnlocked(const std::string& full_path) const;
  std::uint64_t TotalSizeInBytesUnlocked() const;

  // For walkers of the tree (the status display): hold Mutex() while reading
  // Root() and anything below it.
  std::mutex& Mutex() { return mutex_; }
  const HashtableNode* Root() const { return root_.get(); }
  // The current plan, or none; read under Mutex().
  const Plan* CurrentPlan() const { return path_to_memory_limit_map_.get(); }

 private:
  HashtableNode* FindNode(const std::string& full_path) const;
  // Declare without the mutex; returns the path's node.
  HashtableNode* DeclareUnlocked(const std::string& full_path,
                                 const HashtableDeclaration& declaration, HashtableFactory factory);
  // Get's creation of a table, with the mutex held.
  void CreateTable(HashtableEntry& entry, const std::string& full_path);

  // Guards the tree and the plan. First in the lock order, before the
  // Logfile's output mutex; not recursive.
  std::mutex mutex_;
  std::unique_ptr<HashtableNode> root_;
  std::unique_ptr<Plan> path_to_memory_limit_map_;  // the plan; none until AllocateAll
};

// The process-wide controller, created on first use.
HashtableController& GetHashtableController();

// Declares and fetches tables with paths relative to a base path.
class HashtableScope {
 public:
  HashtableScope(HashtableController& controller, std::string base_path);

  void Declare(const std::string& path, const HashtableDeclaration& declaration,
               HashtableFactory factory);
  std::shared_ptr<AbstractHashtable> Get(const std::string& path);
  // The base path followed by `path`.
  std::string FullPath(const std::string& path) const;

 private:
  HashtableController* controller_;
  std::string base_path_;
};
