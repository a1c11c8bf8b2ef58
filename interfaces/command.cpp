/*
 * Gives every command one shared refusal, which throws ErrorCommand naming its line.
 */
#include "interfaces/command.h"

#include "foundation/exceptions.h"
#include "foundation/text_constants.h"

namespace ZoraxInterfaces {

void Command::RefuseNotSupported() const {
  throw ErrorCommand(true, ZoraxTexts::ERR_COMMAND_NOT_SUPPORTED, name);
}

}  // namespace ZoraxInterfaces
