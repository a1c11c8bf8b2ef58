// The XBoard (Chess Engine Communication) protocols, versions 1 and 2.
// Texts for the front end follow the protocol's words; texts meant for a
// person go to the log only, marked "(not sent to xboard)".
#pragma once

#include <string>

#include "interfaces/protocols/basic_protocol.h"

namespace ZoraxInterfaces {

// What both versions share; thinking output is off until "post".
class BasicXBoardProtocol : public BasicProtocol {
 public:
  BasicXBoardProtocol() : BasicProtocol(false) {}
  ~BasicXBoardProtocol() override = 0;

  bool IsConsole() const override { return false; }
  bool IsXBoard() const override { return true; }
  void PrintHint(const std::string& move_text) override;
  void PrintEngineMove(const std::string& move_text) override;
  // Nothing in force and analyze mode.
  void PrintGameResult(int result, int reason, int mode) override;
  void PrintPredictedMoveMade(const std::string& move_text) override;
  void PrintCommandIgnored(const std::string& reason) override;
  void PrintEditModeAborted() override {}
  void PrintPrompt(const UserBoard&) override {}
  void AcceptDraw() override;
  void Resign() override;
  void OfferDraw() override;
  void DisplayBoard(const UserBoard& game) override;
  void DisplayEditBoard(EditBoard& edit_board) override;
  void DisplayGameInformation(const GameTags& tags) override;
  // One "telluser" line: newlines of the text become tabs.
  void TellUser(const std::string& text) override;
  void PrintEditPrompt(const UserBoard&) override {}
  // depth, score (mates as 100000 + moves), hundredths of a second, nodes, line.
  void PrintThinking(const ZoraxSearch::SearchInfo& info) override;
  void PrintDepthStart(int) override {}
};

// Version 1: raw standard input, interrupt and termination signals ignored.
class XBoardProtocol_1 : public BasicXBoardProtocol {
 public:
  ~XBoardProtocol_1() override;
  void OnInstall() override;
};

// Version 2: as version 1, then the feature list.
class XBoardProtocol_2 : public XBoardProtocol_1 {
 public:
  ~XBoardProtocol_2() override;
  void OnInstall() override;
};

// "feature <name>=<value>", console and log; the caller may hold the lock.
void SendFeature(const std::string& name, const std::string& value);

// The score of a thinking line: mates as 100000 + the moves to mate.
int XBoardScore(int score);

}  // namespace ZoraxInterfaces
