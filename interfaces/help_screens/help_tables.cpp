/*
 * Holds the rows of the full command table and the edit-mode table, and builds the three help
 * screens from them on first use. Each raw table goes through Table and SortedHelpTable, which
 * order the rows by command in byte order and drop later rows whose command repeats. Each result
 * is handed to a paging SimpleHelpScreenFormatter kept in a function-local static. The start-up
 * screen filters the already sorted full table, so it keeps the same order. Function-local statics
 * are initialised exactly once even when several threads make the first call together, so none of
 * the getters takes a lock.
 */
#include "interfaces/help_screens/help_tables.h"

#include <algorithm>

#include "foundation/text_constants.h"

namespace ZoraxHelpScreen {

namespace {

// The dot-command (the status request, and leaving edit mode) is shown as a
// dot between double quotes, which sorts first.
const HelpEntry FULL_TABLE[] = {
    {"\".\"", "Sends a request for the current search status"},
    {"?", "Forces the engine to move immediately"},
    {"accepted", "unsupported (will be ignored for compatibility reasons)"},
    {"analyze", "Enters analyze mode"},
    {"black", "Sets Black on move. Sets the engine to play White. Stop clocks."},
    {"computer", "unsupported (will be ignored for compatibility reasons)"},
    {"console", "Enters console mode"},
    {"contempt",
     "Sets the contempt value. A positive value will encourage the engine to draw, where a "
     "negative value will force the engine to avoid draws."},
    {"cores",
     "Sets the number of cores that should be used by search. It may require a restart of the "
     "search to see the effect.\nIf 0 is given, all available cores will be used. If no parameter "
     "is given, it prints the number of cores that the search will used."},
    {"display", "Displays the current board"},
    {"display_settings", "Displays the current values of one or more search settings"},
    {"draw", "Accept a draw offer, or propose a draw if no offer has been received"},
    {"easy", "Turns off pondering"},
    {"edit", "Enters edit mode"},
    {"eval", "Evaluates the current position"},
    {"exit", "Leaves analyze mode"},
    {"force", "Enters force mode"},
    {"generate",
     "Generates zorax bitbases by using the results from the tablebases. Therefore, tablebases "
     "must be loaded, otherwise the command will fail. The generated bitbases will be stored in "
     "the executable's directory (*.obb). They will be automatically loaded during startup.\nIf "
     "given no parameters, a list of all types of bitbases, which are supported by the generator, "
     "will be displayed. To generate all supported bitbases, use \"generate all\"."},
    {"go", "Engine plays side on move and begins thinking immediately"},
    {"hard", "Turns on pondering"},
    {"hash",
     "If given no parameters, it will display the status of all hashtables (used memory, fill "
     "percentage). Otherwise, it defines the memory that should be used for hashtables (in total, "
     "not for each table).\nExample: \"hash 256M\" (Zorax should use no more than 256M for "
     "hashtables)"},
    {"help", "Displays this help screen"},
    {"hint", "Makes the engine propose a move"},
    {"id", "Overwrites the engine's id (for testing only)"},
    {"level", "Sets time controls"},
    {"logfile",
     "Creates a logfile with the given filename (unless it is called \"auto\" in which case the "
     "name will be determined automatically using the template \"logfile.XXX\").\nIf a logfile is "
     "already connected, it will be flushed and closed before the new file is created."},
    {"loglevel",
     "Sets the parallel loglevel. List of valid log levels: trace, debug, info, warn, error, "
     "fatal, off"},
    {"modify_settings", "Modifies one or more search settings"},
    {"name", "Set the name of the engine's opponent"},
    {"new", "Starts a new game"},
    {"next",
     "Makes the next move in the previous move buffer (if there is one). Additionally, \"next "
     "all\" will make all moves  at once, and \"next <number>\" will make up to <number> moves."},
    {"no_logfile", "Turns off logging. If a logfile is connected, it will be flushed and closed."},
    {"nopost", "Turns off thinking/pondering output"},
    {"otim", "Sets the remaining time of the side which has not to move next"},
    {"perft",
     "Computes Perft(n). If no argument is given, the computation will be aborted after a time "
     "limit."},
    {"personality",
     "Controls the engine's personality:\nA positive (integer) value will make the engine play "
     "more reckless, where a negative value will result in a more positional and material playing "
     "style. Reasonable values are between -20 and 20. 0 is the default value, which is the best "
     "compromise, because the engine will adjust according to the situation.\nThere are some "
     "predefined personalities that you can use: \"Zib\" likes to sacrifice material and will "
     "attack the enemy king at all costs. \"Murvel\", in contrast, prefers to keep things simple. "
     "He will try to achieve small positional advantages without much risk and generally keeps a "
     "solid pawn structure without weaknesses. \"Random\" will choose a random personality between "
     "-20 and 20."},
    {"ping", "The engine will respond by sending \"pong\""},
    {"playother", "Makes the engine switch sides"},
    {"post", "Turns on thinking/pondering output"},
    {"probe", "Probes bitbases and tablebases for the given (FEN-)position"},
    {"protover", "Enters XBoard mode using the given protocol (e.g., \"protover 2\")."},
    {"quit", "Leaves the program"},
    {"random", "unsupported (will be ignored for compatibility reasons)"},
    {"rating", "Sets the rating of the engine's opponent"},
    {"read_fen", "Reads a FEN-position and sets it as the current position"},
    {"read_pgn", "Reads a PGN-position into the previous moves buffer"},
    {"read_settings", "Reads search settings from a file"},
    {"rejected", "unsupported (will be ignored for compatibility reasons)"},
    {"remove", "Undos the last two moves"},
    {"result", "Sets the result of the current game"},
    {"sd", "Sets a bound for the maximum depth of the engine"},
    {"setboard", "Sets up a new (FEN-)position"},
    {"st", "Sets a bound for the maximum thinking time of the engine (in seconds)"},
    {"tb",
     "If given no parameters, it will display the status of all available tablebases and bitbases. "
     "Otherwise \"tb <type> <size> <path>\" initializes (or resizes) a tablebase or bitbase of the "
     "given <type> (nalimov), where <size> controls how much memory is being allocated (0 turns "
     "off caching, but will prevent then engine from accessing tablebases that are not loaded into "
     "memory) and <path> specifies the location on the disk.\nExample: \"tb nalimov 8M "
     "path/to/nalimov_tb\""},
    {"tc",
     "Sets time controls (this command is not included in the xboard protocol)\n\"tc <spec>\" "
     "sets both sides, \"tc <white spec> / <black spec>\" each side; a spec lists periods of "
     "<moves> <minutes> <increment>.\nExample: \"tc 40 90 0 0 30 30\""},
    {"time", "Sets the remaining time of the side which has to move next"},
    {"undo",
     "Undos the last move and save it into the previous moves buffer.\nExtensions: \"undo all\" "
     "will undo all moves at once, furthermore \"undo <number>\" will undo up to <number> moves."},
    {"usermove", "Can be used to send a move to the engine (e.g. \"usermove Nf3\")"},
    {"verify",
     "Verifies loaded bitbases by comparing their results with the results from the tablebases. "
     "Therefore, it is required that tablebases are available, otherwise the command will "
     "fail.\nTo verify all bitbases, use \"verify all\", but it is also possible to verify only "
     "specific bitbases:\n\"verify <type1> <type2> ...\"\nIf given no parameters, \"verify\" will "
     "list of all available verification jobs."},
    {"version", "Displays informations about the current program version"},
    {"white", "Sets White on move. Sets the engine to play Black. Stop clocks."},
    {"write_fen", "Saves the current position as FEN"},
    {"write_pgn", "Saves the current game as PGN"},
    {"write_settings", "Writes search settings to a file"},
    {"xboard", "Enters XBoard mode (protocol 1)"},
};

// Like the full table, the dot entry is a quoted dot. Since '"' is byte 34 and '#' is byte 35,
// after sorting it comes first and the clear-board entry second, ahead of every lowercase word.
const HelpEntry EDIT_MODE_TABLE[] = {
    {"\".\"", "Leaves edit mode and confirms the changes that were made"},
    {"#", "Clears the board"},
    {"c", "Changes current piece color"},
    {"cancel", "Leaves edit mode and discards the changes that were made"},
    {"display", "Displays the current board"},
    {"help", "Displays this help screen"},
    {"restore", "Undos all changes and restores the original position"},
    {"s", "Changes side to move"},
    {"verify", "Checks if the current position is legal"},
};

// Every screen is built with paging on. Whether a print really stops is still decided on each call
// by the pause rule and by whether the terminal is interactive.
constexpr bool PAGING = true;

// Takes the array by reference, so N is deduced from its type as the row count (EDIT_MODE_TABLE
// gives N = 9). The rows are copied into a vector before sorting, so adding a row needs no other
// change.
template <std::size_t N>
std::vector<HelpEntry> Table(const HelpEntry (&rows)[N]) {
  return SortedHelpTable(std::vector<HelpEntry>(rows, rows + N));
}

// The sorted full table is built once and shared by the help screen and the start-up screen, so
// the sort runs only once. Each formatter then takes its own copy of the entries.
const std::vector<HelpEntry>& FullTable() {
  static const std::vector<HelpEntry> table = Table(FULL_TABLE);
  return table;
}

}  // namespace

// Takes the vector by value, so a caller can move its rows in. For a repeated command the earliest
// row in input order survives. For example, {b,x},{a,y},{b,z} sorts to {a,y},{b,x},{b,z} and ends
// as {a,y},{b,x}, so a duplicate added further down a table is silently dropped.
std::vector<HelpEntry> SortedHelpTable(std::vector<HelpEntry> entries) {
  // Uses std::string's <, which compares characters by byte value. Every uppercase letter
  // therefore sorts before any lowercase one, '_' sorts before the lowercase letters, and a prefix
  // sorts before its extensions ("c" before "cancel").
  const auto by_command = [](const HelpEntry& a, const HelpEntry& b) {
    return a.command < b.command;
  };
  // A stable sort keeps rows with equal commands in their input order, which makes the
  // earliest-row-wins rule hold.
  std::stable_sort(entries.begin(), entries.end(), by_command);
  const auto same_command = [](const HelpEntry& a, const HelpEntry& b) {
    return a.command == b.command;
  };
  // std::unique removes only adjacent equal elements, so it must follow the sort. It moves the
  // survivors forward and leaves a tail of leftover elements, which erase then cuts off.
  entries.erase(std::unique(entries.begin(), entries.end(), same_command), entries.end());
  return entries;
}

// Built on the first call and kept until exit. It is returned as the abstract base, so callers
// reach only Print and the read-only accessors. The formatter cannot be copied, so every caller
// gets the same object.
const AbstractHelpScreenFormatter& GetHelpScreen() {
  static const SimpleHelpScreenFormatter screen(FullTable(), PAGING);
  return screen;
}

const AbstractHelpScreenFormatter& GetStartupHelpScreen() {
  // The lambda is called at once, so the filtering runs inside the one-time static initialisation.
  // The formatter can be neither copied nor moved, so the lambda must return it as a prvalue that
  // initialises the static directly; returning a named local would not compile.
  static const SimpleHelpScreenFormatter screen = [] {
    std::vector<HelpEntry> startup;
    // Walks the sorted full table, so the start-up rows keep its order. A start-up name that has
    // no row in the table adds nothing. If no row matches, the screen is empty and its command
    // width is 0.
    for (const HelpEntry& entry : FullTable())
      if (ZoraxTexts::STARTUP_COMMAND_NAMES.Contains(entry.command)) startup.push_back(entry);
    return SimpleHelpScreenFormatter(startup, PAGING);
  }();
  return screen;
}

const AbstractHelpScreenFormatter& GetEditModeHelpScreen() {
  // Built from its own table, separate from the full table. "display", "help" and "verify"
  // therefore appear here with their edit-mode texts.
  static const SimpleHelpScreenFormatter screen(Table(EDIT_MODE_TABLE), PAGING);
  return screen;
}

}  // namespace ZoraxHelpScreen
