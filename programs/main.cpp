// The zorax program: checks, bitbases, the console protocol, the search
// algorithm with its hash tables, then the user interface's main loop.
#include <memory>
#include <string>
#include <vector>

#include "bitbases/pawn_bitbases.h"
#include "foundation/hashtable_controller.h"
#include "foundation/logfile.h"
#include "foundation/os_dependent.h"
#include "foundation/text_constants.h"
#include "interfaces/protocols/console_protocol.h"
#include "interfaces/startup_checks.h"
#include "interfaces/user_interface.h"
#include "search/abstract_search_alg.h"

namespace {
// The memory budget of the search algorithm's tables.
constexpr std::uint64_t HASHTABLE_BUDGET_BYTES = 268435456;
}  // namespace

int main(int argc, char** argv) {
  using namespace ZoraxInterfaces;
  // 1.-4.
  SelfTestBitTwiddling();
  LogOnly("Logging of parallel actions is disabled\n");
  WriteBitOperationReport();
  verify_cpu_assumptions();
  // 5.-6.
  GetExecutableDirectory(argv[0]);
  ZoraxBitbases::ReloadBitbases();
  // 7.-12.
  auto protocol = std::make_unique<ConsoleProtocol>();
  HashtableController& controller = GetHashtableController();
  std::unique_ptr<ZoraxSearch::AbstractSearchAlg> algorithm =
      ZoraxSearch::CreateDefaultSearchAlgorithm();
  {
    // Registering and fetching each open their own scope under the same name, and the controller
    // allocates between them. Tables must therefore be declared before AllocateAll and looked up
    // only after it.
    HashtableScope scope(controller, ZoraxTexts::ENGINE_HASHTABLE_SCOPE);
    algorithm->RegisterHashtables(scope, HASHTABLE_BUDGET_BYTES);
  }
  controller.AllocateAll();
  {
    HashtableScope scope(controller, ZoraxTexts::ENGINE_HASHTABLE_SCOPE);
    algorithm->FetchHashtables(scope);
  }
  // 13.
  std::vector<std::string> arguments;
  // argv[0] and empty arguments are skipped: a command line of zorax "" -x yields only -x.
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '\0') arguments.emplace_back(argv[i]);
  // 14.-15.
  auto user_interface =
      std::make_unique<UserInterface>(std::move(protocol), std::move(algorithm), arguments);
  arguments.clear();
  user_interface->Run();
  // The user interface is destroyed here, before main returns 0.
  user_interface.reset();
  return 0;
}
