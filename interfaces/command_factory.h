// The command vocabulary: one table of every command word with its rule for
// the number of tokens, the kinds of its arguments and the command it makes.
// Every protocol, and the start-up options, use the same table.
//
// A line is matched against the rows top to bottom by its first token (the
// word, compared exactly). The token count (word included) must satisfy the
// row's count rule, else the row's count error; then the present arguments
// are converted by their kinds in the order A1, A2, A3; then the row's
// builder makes the command. Every error is an ErrorCommand with the head
// "Error", the reason and the whole line.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/command.h"
#include "interfaces/tokenized_line.h"

namespace ZoraxInterfaces {

class BasicProtocol;

// The accepted token counts: min..max (max -1: no upper bound), and the word
// alone as well when bare_too is set.
struct CountRule {
  int min;
  int max;
  bool bare_too;

  bool Accepts(int count) const {
    return (count >= min && (max < 0 || count <= max)) || (bare_too && count == 1);
  }
};

constexpr CountRule AnyCount() {
  return {1, -1, false};
}
constexpr CountRule Exactly(int n) {
  return {n, n, false};
}
constexpr CountRule AtMost(int n) {
  return {1, n, false};
}
constexpr CountRule AtLeast(int n) {
  return {n, -1, false};
}
constexpr CountRule Between(int low, int high) {
  return {low, high, false};
}
constexpr CountRule AloneOrAtLeast(int n) {
  return {n, -1, true};
}

// How an argument is converted before the command is made, and the reason
// when it cannot be.
enum class ArgumentKind {
  TEXT,              // kept as it is
  INT,               // a decimal integer: "integer argument expected"
  NON_NEGATIVE_INT,  // the same, below 0: "argument out of bounds"
  BASE_TIME,         // minutes or "m:s" (ParseTimeControlBase), seconds;
                     // beyond the int range: "argument out of bounds"
  INT_OR_ALL,        // "all" is 1000000, else an integer
  PERSONALITY        // a preset name or integer: "could not parse personality"
};

// Number of moves that "all" stands for in "undo" and "next".
inline constexpr int ALL_MOVES = 1000000;

// What a builder receives: the line, the protocol and the converted arguments.
class CommandArguments {
 public:
  CommandArguments(const TokenizedLine& line, BasicProtocol& protocol)
      : line(line), protocol(protocol) {}

  const std::string& Line() const { return line.line; }
  int Count() const { return static_cast<int>(line.tokens.size()); }
  // Argument i (1 = the first after the word) as typed.
  const std::string& Text(int i) const { return line.tokens[i]; }
  // Argument i as converted by its kind.
  int Int(int i) const { return ints[i]; }
  // The arguments from index i on, joined by single blanks.
  std::string From(int i) const { return JoinTokens(line, i, line.tokens.size()); }
  std::string Rest() const { return From(1); }
  BasicProtocol& Protocol() const { return protocol; }

  std::array<int, 4> ints{};

 private:
  const TokenizedLine& line;
  BasicProtocol& protocol;
};

using CommandBuilder = std::unique_ptr<Command> (*)(const CommandArguments& arguments);

struct CommandRow {
  // The words of the row; empty for the last row, which takes any other word.
  std::vector<std::string> words;
  CountRule count;
  // The reason for a count outside the rule; null when every count is accepted.
  const std::string* count_error;
  // Kinds of A1, A2, A3; arguments beyond the list are kept as text.
  std::vector<ArgumentKind> arguments;
  CommandBuilder build;
};

// The table, in matching order; the last row takes every other word.
const std::vector<CommandRow>& CommandTable();

// The command for a line of at least one token. Throws ErrorCommand.
std::unique_ptr<Command> CreateCommandFromTable(const TokenizedLine& line, BasicProtocol& protocol);

}  // namespace ZoraxInterfaces
