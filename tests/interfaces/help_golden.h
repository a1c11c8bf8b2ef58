// The expected help screens, kept as files in tests/data/help/: the console
// text of each screen as a person at a terminal of that size sees it, with
// "press enter to continue..." wherever the screen pauses (the answer is
// not shown). Setting ZORAX_WRITE_HELP_GOLDEN=1 makes the unit test write
// the files from the current output instead of comparing.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "interfaces_test_support.h"

namespace InterfacesTest {

inline const std::string HELP_PROMPT = "press enter to continue...";

inline std::string HelpGoldenPath(const std::string& screen, int rows, int columns) {
  return std::string(ZORAX_TEST_DATA_DIR) + "/help/" + screen + "_" + std::to_string(rows) + "x" +
         std::to_string(columns) + ".txt";
}

inline std::string HelpGolden(const std::string& screen, int rows, int columns) {
  return ReadFile(HelpGoldenPath(screen, rows, columns));
}

inline bool WritingHelpGolden() {
  const char* value = std::getenv("ZORAX_WRITE_HELP_GOLDEN");
  return value != nullptr && std::string(value) == "1";
}

// The screen's screenfuls: the text up to and including each prompt, and
// the rest.
inline std::vector<std::string> HelpPages(const std::string& screen) {
  std::vector<std::string> pages;
  std::size_t start = 0;
  for (std::size_t at = screen.find(HELP_PROMPT); at != std::string::npos;
       at = screen.find(HELP_PROMPT, start)) {
    pages.push_back(screen.substr(start, at + HELP_PROMPT.size() - start));
    start = at + HELP_PROMPT.size();
  }
  pages.push_back(screen.substr(start));
  return pages;
}

// The screen as it is written when it does not pause.
inline std::string WithoutPauses(const std::string& screen) {
  std::string whole;
  for (std::string page : HelpPages(screen)) {
    if (page.size() >= HELP_PROMPT.size() &&
        page.compare(page.size() - HELP_PROMPT.size(), HELP_PROMPT.size(), HELP_PROMPT) == 0)
      page.resize(page.size() - HELP_PROMPT.size());
    whole += page;
  }
  return whole;
}

}  // namespace InterfacesTest
