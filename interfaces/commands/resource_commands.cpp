#include "interfaces/commands/resource_commands.h"

#include <algorithm>
#include <new>
#include <thread>

#include "foundation/abstract_hashtable.h"
#include "foundation/exceptions.h"
#include "foundation/hashtable_controller.h"
#include "foundation/logfile.h"
#include "foundation/string_conversions.h"
#include "foundation/system_memory.h"
#include "foundation/text_constants.h"
#include "interfaces/game_context.h"
#include "interfaces/protocols/basic_protocol.h"

namespace ZoraxInterfaces {

namespace T = ZoraxTexts;

namespace {

constexpr int CORES_PER_HARDWARE_THREAD = 4;
constexpr int MOST_CORES = 1024;
constexpr int MOST_CONTEMPT = 32767;
constexpr int MOST_PERSONALITY = 1000;

void RequireForceMode(const GameContext& context, const std::string& name) {
  if (context.mode != FORCE) throw ErrorCommand(true, T::ERR_MUST_BE_FORCE_MODE, name);
}

}  // namespace

int MaximumCores(unsigned hardware_threads) {
  if (hardware_threads == 0) return MOST_CORES;
  return static_cast<int>(std::min<unsigned long long>(
      MOST_CORES, static_cast<unsigned long long>(hardware_threads) * CORES_PER_HARDWARE_THREAD));
}

void Command_Contempt::Execute(GameContext& context) {
  // 1.
  if (!checked) {
    RequireForceMode(context, name);
    checked = true;
  }
  // 2.
  const int contempt = std::clamp(value, -MOST_CONTEMPT, MOST_CONTEMPT);
  // 3. An unchanged value leaves the advisor's counters alone.
  if (contempt != context.GetSearch().GetContempt()) {
    context.GetSearch().SetContempt(static_cast<std::int16_t>(contempt));
    context.GetDrawResignAdvisor().SetContempt(contempt);
  }
  done = true;
}

void Command_SetCores::Execute(GameContext& context) {
  // 1.
  if (!checked) {
    if (value < 0) throw ErrorCommand(true, T::ERR_NON_NEGATIVE_EXPECTED, name);
    checked = true;
  }
  // 2. Tens of thousands of threads would bring the machine down, not speed
  //    up the search: a larger count is taken as the bound.
  const int cores = std::min(value, MaximumCores(std::thread::hardware_concurrency()));
  // 3.
  context.GetSearch().SetNumberOfCores(static_cast<std::int16_t>(cores));
  context.GetProtocol().PrintCores(cores);
  done = true;
}

void Command_DisplayCores::Execute(GameContext& context) {
  const unsigned hardware = std::thread::hardware_concurrency();
  const unsigned cores = context.GetSearch().GetNumberOfCores();
  {
    OutputLock lock;
    // 1.
    if (hardware > 0) {
      PrintPiece("The hardware supports ");
      PrintPiece(hardware);
      PrintPiece(" threads. ");
    }
    // 2.
    if (cores == 0) {
      PrintPiece("The search will use all available cores.\n");
    } else {
      PrintPiece("The search will use ");
      PrintPiece(cores);
      PrintPiece(" cores.\n");
    }
  }
  done = true;
}

void Command_ResizeHashtable::Execute(GameContext& context) {
  // 1. The size first, then the mode.
  if (!checked) {
    try {
      size_in_bytes = ParseByteSize(size_text);
    } catch (const string_conversion_error&) {
      throw ErrorCommand(true, T::ERR_PARSE_NEW_SIZE, name);
    }
    RequireForceMode(context, name);
    checked = true;
  }
  // 2.-5. The same sequence as at start-up, made undoable: the working
  //       tables stay until the new ones are made, and come back when the
  //       new ones cannot be had. The new ones are only reserved address
  //       space until they are fetched, which happens after the old ones are
  //       gone, so the old and the new memory are never in use at once.
  HashtableController& controller = GetHashtableController();
  HashtableScope scope(controller, T::ENGINE_HASHTABLE_SCOPE);
  ZoraxSearch::Search& search = context.GetSearch();
  HashtableController::Snapshot working = controller.Save();
  const std::uint64_t working_bytes = controller.TotalSizeInBytes();
  search.RegisterHashtables(scope, size_in_bytes);
  controller.AllocateAll();
  // The request must fit into what the system has available once the
  // working tables are given back.
  bool made = controller.PlannedTotalBytes() <= AvailableMemoryBytes() + working_bytes;
  if (made) {
    // A table that cannot get its memory fails (or falls back to its
    // minimum size, saying so on standard error).
    const std::uint64_t fallbacks_before = MinimumSizeTableCount();
    try {
      controller.CreateAll();
    } catch (const std::bad_alloc&) {
      made = false;
    }
    made = made && MinimumSizeTableCount() == fallbacks_before;
  }
  if (!made) controller.Restore(std::move(working));
  working = HashtableController::Snapshot();
  search.FetchHashtables(scope);
  if (!made) throw ErrorCommand(true, T::ERR_HASHTABLE_ALLOCATION_FAILED, name);
  done = true;
}

void Command_DisplayHashtableStatus::Execute(GameContext& context) {
  context.GetProtocol().PrintHashtableStatus(true);
  done = true;
}

void Command_SetPersonality::Execute(GameContext& context) {
  // 1.
  if (!checked) {
    RequireForceMode(context, name);
    checked = true;
  }
  // 2.
  const int personality = std::clamp(value, -MOST_PERSONALITY, MOST_PERSONALITY);
  // 3.
  BasicProtocol& protocol = context.GetProtocol();
  if (personality != protocol.personality) {
    context.GetSearch().SetPersonality(static_cast<std::int16_t>(personality));
    protocol.personality = static_cast<std::int16_t>(personality);
  }
  done = true;
}

void Command_DisplayPersonality::Execute(GameContext& context) {
  context.GetProtocol().PrintPersonality();
  done = true;
}

}  // namespace ZoraxInterfaces
