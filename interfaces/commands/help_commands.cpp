/*
 * Prints the help screen through the protocol, picking its pause rule from whether a search is
 * active, then marks the command done.
 */
#include "interfaces/commands/help_commands.h"

#include "interfaces/game_context.h"
#include "interfaces/protocols/basic_protocol.h"

namespace ZoraxInterfaces {

void Command_Help::Execute(GameContext& context) {
  const ZoraxHelpScreen::PauseRule rule = context.active_search == NO_SEARCH
                                              ? ZoraxHelpScreen::PauseRule::may_pause
                                              : ZoraxHelpScreen::PauseRule::never_pause;
  context.GetProtocol().PrintHelp(rule);
  done = true;
}

}  // namespace ZoraxInterfaces
