/*
 * Composes the message that ErrorCommand carries, joining head, optional reason and text in one
 * string stream.
 */
#include "foundation/exceptions.h"

#include <sstream>

#include "foundation/text_constants.h"

std::string ComposeErrorMessage(bool is_error, const std::string& reason, const std::string& text) {
  std::ostringstream out;
  out << (is_error ? ZoraxTexts::ERROR_HEAD : ZoraxTexts::ILLEGAL_MOVE_HEAD);
  if (!reason.empty()) out << " (" << reason << ")";
  out << ": " << text;
  return out.str();
}
