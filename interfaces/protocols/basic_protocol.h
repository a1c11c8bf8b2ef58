// The abstract front end. Every text in which the console and the XBoard
// protocols differ goes through one of its operations, and so do the
// log-only reports of the user interface and the search driver. It also
// turns input lines into commands (ReadCommand with the command factory).
//
// Output rule of every operation that writes: the whole text is written
// under the output lock (foundation/logfile.h), each piece to standard
// output and the log as the print switches say; "log only" clears the
// standard-output switch for the text, "console only" the log switch.
//
// Operations are called by the main thread, by the search monitor thread
// (commands during a search) and, for the search reports, by the thread
// that runs the search driver; each text is written whole under the lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "interfaces/help_screens/help_screen_formatter.h"
#include "search/search_client.h"

class EditBoard;
class GameTags;
class UserBoard;

namespace ZoraxSearch {
class SearchInfo;
}

namespace ZoraxInterfaces {

class Command;
struct TokenizedLine;

class BasicProtocol : public ZoraxSearch::SearchOutput {
 public:
  explicit BasicProtocol(bool post);
  ~BasicProtocol() override = 0;
  BasicProtocol(const BasicProtocol&) = delete;
  BasicProtocol& operator=(const BasicProtocol&) = delete;

  // Takes over personality and engine id of the protocol it replaces.
  virtual void InheritSettings(const BasicProtocol& previous);
  virtual bool IsConsole() const = 0;
  virtual bool IsXBoard() const = 0;
  // Run once when a protocol switch command installs the protocol.
  virtual void OnInstall() {}

  // An empty move text: no move was found.
  virtual void PrintHint(const std::string& move_text) = 0;
  virtual void PrintEngineMove(const std::string& move_text) = 0;
  virtual void PrintGameResult(int result, int reason, int mode) = 0;
  virtual void PrintPredictedMoveMade(const std::string& move_text) = 0;
  virtual void PrintCommandIgnored(const std::string& reason) = 0;
  virtual void PrintEditModeAborted() = 0;
  // The text and a newline, console and log (the error replies).
  virtual void PrintLine(const std::string& text);
  virtual void PrintPrompt(const UserBoard& game) = 0;
  // The answer to an empty input line: nothing here.
  virtual void Acknowledge() {}
  // The "stat01" line of a search; info null: no search.
  virtual void PrintSearchStatus(const ZoraxSearch::SearchInfo* info);

  // The search reports. Thinking lines and depth starts reach standard
  // output only while `post` is on; otherwise the log alone.
  void OnIterationFinished(const ZoraxSearch::SearchInfo& info) override;
  void OnNewDepth(int depth) override;
  void OnNewBestMove(const std::string& move_text) override;
  void OnSearchInstability() override;
  void PrintSearchStatistics(const ZoraxSearch::SearchInfo& info) override;

  // 0: all cores.
  virtual void PrintCores(int cores);
  virtual void AcceptDraw() = 0;
  virtual void RejectDraw(bool opponent_is_computer);
  virtual void Resign() = 0;
  virtual void OfferDraw() = 0;
  virtual void PrintDrawOfferPending(bool opponent_is_computer);
  // The help screens, the same in every protocol. The caller must not hold
  // the output lock; a screen printed during a search must not pause.
  virtual void PrintHelp(ZoraxHelpScreen::PauseRule rule);
  virtual void PrintStartupHelp();
  virtual void PrintEditModeHelp();
  // Standard output only.
  virtual void PrintVersion();
  virtual void PrintBoard(const UserBoard& game, bool with_details);
  virtual void PrintPersonality();
  // Every hash table of the process-wide controller, console and log
  // (hashtable_status.h); with slot counts, fill level and hit rate when
  // verbose. May run while a search uses the tables.
  virtual void PrintHashtableStatus(bool verbose);
  virtual void DisplayBoard(const UserBoard& game) = 0;
  virtual void DisplayEditBoard(EditBoard& edit_board) = 0;
  virtual void DisplayGameInformation(const GameTags& tags) = 0;
  virtual void TellUser(const std::string& text) = 0;
  virtual std::string GetQuotedEngineName() const;
  virtual std::string GetEngineName() const;
  // The command factory (command_factory.h); every protocol accepts the
  // same words. Throws ErrorCommand.
  virtual std::unique_ptr<Command> CreateCommand(const TokenizedLine& line);
  virtual void PrintEditPrompt(const UserBoard& game) = 0;
  virtual void PrintThinking(const ZoraxSearch::SearchInfo& info) = 0;
  virtual void PrintDepthStart(int depth) = 0;

  // One input line into one command: an empty line is acknowledged and
  // becomes a command that does nothing; any other goes to CreateCommand.
  // An unterminated quote becomes the error reply "could not tokenize the
  // input string". Throws ErrorCommand.
  std::unique_ptr<Command> ReadCommand(const std::string& line);
  // "time: <duration> (<n> knodes, <speed> knps)", console and log when
  // to_console, else log only.
  void WriteSearchStatistics(const ZoraxSearch::SearchInfo& info, bool to_console);

  // Thinking output on standard output. Set by "post" and "nopost" while the
  // search reports read it: an atomic without ordering.
  bool Post() const { return post.load(std::memory_order_relaxed); }
  void SetPost(bool value) { post.store(value, std::memory_order_relaxed); }

  std::int16_t personality = 0;
  // Set by "id"; "##" followed by a name makes that name the engine's name.
  std::string engine_id;

  // Whether this protocol has printed a prompt that leaves its line open
  // (set by the console protocol); a protocol that replaces it ends that
  // line before its own first text.
  bool prompt_line_open = false;

 private:
  std::atomic<bool> post;
};

}  // namespace ZoraxInterfaces
