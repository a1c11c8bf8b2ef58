// The hash-table status display: every table that the hash-table controller
// holds, found by walking the controller's tree of paths, so that the tables
// of every declared scope appear without the display knowing them.
//
// Per created table: its name and memory size, and when verbose its slot
// counts, fill level and (when it counts probes) hit rate, then an empty
// line. Nodes without a table print nothing; their children are visited.
//
// Lock order: the controller's mutex is held over the whole walk, the output
// lock is taken inside it for each table's text. A table in use by a running
// search is read without further synchronisation: its counters are atomics,
// so the counts are a snapshot.
#pragma once

class HashtableController;
struct HashtableNode;

namespace ZoraxInterfaces {

// Under the controller's mutex: the node's table (if it has one created),
// then its children in their order.
void PrintHashtableNode(const HashtableNode& node, bool verbose);

// The whole tree of the controller; nothing when it has no root.
void PrintHashtableStatus(HashtableController& controller, bool verbose);

}  // namespace ZoraxInterfaces
