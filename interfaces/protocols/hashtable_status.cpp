/*
 * Prints the status of each hash table the controller holds by walking its tree depth first, each
 * node before its children. The walk runs under the controller's mutex. Each table's verbose text
 * is sent under the output lock so that its lines stay together.
 */
#include "interfaces/protocols/hashtable_status.h"

#include <boost/format.hpp>
#include <cstdint>
#include <memory>
#include <mutex>

#include "foundation/hashtable_controller.h"
#include "foundation/logfile.h"
#include "foundation/string_conversions.h"
#include "interfaces/protocols/basic_protocol.h"

namespace ZoraxInterfaces {

namespace {

// The fill level in hundredths of a percent; 0 for a table without slots.
std::uint64_t FillInHundredthsOfAPercent(std::uint64_t total, std::uint64_t free) {
  // Slots in use over all slots, scaled by 10000: 1000 slots with 250 free give 750*10000/1000 =
  // 7500.
  if (total == 0) return 0;
  return (total - free) * 10000 / total;
}

}  // namespace

void PrintHashtableNode(const HashtableNode& node, bool verbose) {
  // 1. The node's own table, kept alive while it is shown.
  const std::shared_ptr<AbstractHashtable> table = node.entry ? node.entry->table : nullptr;
  if (table) {
    const std::string headline = table->Name() + ": " + FormatByteSize(table->SizeInBytes()) + "\n";
    if (!verbose) {
      Print(headline);
    } else {
      const std::uint64_t total = table->NumberOfSlots();
      const std::uint64_t free = table->NumberOfFreeSlots();
      const std::uint64_t fill = FillInHundredthsOfAPercent(total, free);
      const double hit = table->HitRate();
      OutputLock lock;
      PrintPiece(headline);
      PrintPiece("#total slots:    ");
      PrintPiece(total);
      PrintPiece("\n#free  slots:    ");
      PrintPiece(free);
      PrintPiece("\nfill percentage: ");
      PrintPiece(fill / 100);
      PrintPiece(".");
      // Two-digit fraction: 7500 prints 75.00 and 1205 prints 12.05, the zero padding a one-digit
      // remainder.
      PrintPiece(fill % 100 < 10 ? "0" : "");
      PrintPiece(fill % 100);
      PrintPiece("%\n");
      // A rate of 0 is not printed; 0.4567 prints "hitrate: 45.67%".
      if (hit > 0) PrintPiece((boost::format("hitrate: %|0.2f|%%\n") % (hit * 100)).str());
      PrintPiece("\n");
    }
  }
  // 2. The children in their order.
  for (const auto& child : node.children) PrintHashtableNode(*child, verbose);
}

void PrintHashtableStatus(HashtableController& controller, bool verbose) {
  // Locked once over the whole recursive walk so the tree cannot change under it.
  std::lock_guard<std::mutex> lock(controller.Mutex());
  if (const HashtableNode* root = controller.Root()) PrintHashtableNode(*root, verbose);
}

void BasicProtocol::PrintHashtableStatus(bool verbose) {
  // Qualified because, inside the member, the unqualified name would find this member itself.
  ZoraxInterfaces::PrintHashtableStatus(GetHashtableController(), verbose);
}

}  // namespace ZoraxInterfaces
