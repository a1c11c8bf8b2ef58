// The protocol for a person at a terminal: sentences, a prompt with the side
// to move and the move number, thinking lines that overwrite the open depth
// line, and a greeting when the "console" command installs it.
#pragma once

#include <string>

#include "interfaces/protocols/basic_protocol.h"

namespace ZoraxInterfaces {

class ConsoleProtocol : public BasicProtocol {
 public:
  ConsoleProtocol() : BasicProtocol(true) {}
  ~ConsoleProtocol() override;

  bool IsConsole() const override { return true; }
  bool IsXBoard() const override { return false; }
  void OnInstall() override;
  void PrintHint(const std::string& move_text) override;
  void PrintEngineMove(const std::string& move_text) override;
  void PrintGameResult(int result, int reason, int mode) override;
  void PrintPredictedMoveMade(const std::string& move_text) override;
  void PrintCommandIgnored(const std::string& reason) override;
  void PrintEditModeAborted() override;
  void PrintPrompt(const UserBoard& game) override;
  void Acknowledge() override;
  void PrintSearchStatus(const ZoraxSearch::SearchInfo* info) override;
  void OnNewBestMove(const std::string& move_text) override;
  void OnSearchInstability() override;
  void PrintSearchStatistics(const ZoraxSearch::SearchInfo& info) override;
  void PrintCores(int cores) override;
  void AcceptDraw() override;
  void Resign() override;
  void OfferDraw() override;
  void DisplayBoard(const UserBoard& game) override;
  void DisplayEditBoard(EditBoard& edit_board) override;
  void DisplayGameInformation(const GameTags& tags) override;
  void TellUser(const std::string& text) override;
  void PrintEditPrompt(const UserBoard& game) override;
  void PrintThinking(const ZoraxSearch::SearchInfo& info) override;
  void PrintDepthStart(int depth) override;

  // One of six greetings, with the opponent's name when it has one, and "!".
  virtual std::string Greeting();
};

// A score for people: centipawns up to 31767, beyond that "#" and the moves
// to mate, with "-" in front when the side to move is mated.
std::string ScoreText(int score);

}  // namespace ZoraxInterfaces
