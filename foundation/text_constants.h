// The shared table of fixed texts: tag names, results, error texts, command
// and protocol words, messages, table names and paths, file names, units,
// settings texts, personality names and version texts.
//
// The constants are inline variables: a file that includes this header before
// defining its own globals may use them during static initialisation.
#pragma once

#include <string>

#include "foundation/sorted_string_list.h"

namespace ZoraxTexts {

// PGN tag names
inline const std::string TAG_EVENT = "Event";
// Tag names are spelled exactly as PGN spells them; PGN tag names are case-sensitive, so a changed
// capitalisation would not be recognised by other PGN programs.
inline const std::string TAG_SITE = "Site";
inline const std::string TAG_DATE = "Date";
inline const std::string TAG_ROUND = "Round";
inline const std::string TAG_WHITE = "White";
inline const std::string TAG_BLACK = "Black";
inline const std::string TAG_RESULT = "Result";
inline const std::string TAG_TIME_CONTROL = "TimeControl";
// Same text as LOG_FEN but a separate object, so changing one leaves the other as it is.
inline const std::string TAG_FEN = "FEN";

// Game results
inline const std::string RESULT_WHITE_WINS = "1-0";
// The four PGN result markers; "*" stands for a game that is not yet decided.
inline const std::string RESULT_BLACK_WINS = "0-1";
inline const std::string RESULT_DRAW = "1/2-1/2";
inline const std::string RESULT_UNDECIDED = "*";

// Castling in move text
inline const std::string CASTLING_SHORT = "O-O";
// CASTLING_SHORT is a prefix of CASTLING_LONG, so a prefix test against move text must try the
// long form first, or "O-O-O" would be taken as "O-O".
inline const std::string CASTLING_LONG = "O-O-O";

// Result reasons
inline const std::string REASON_WHITE_MATES = "White mates";
inline const std::string REASON_BLACK_MATES = "Black mates";
inline const std::string REASON_WHITE_RESIGNS = "White resigns";
inline const std::string REASON_BLACK_RESIGNS = "Black resigns";
inline const std::string REASON_LOST_ON_TIME = "Lost on time";
inline const std::string REASON_STALEMATE = "Stalemate";
inline const std::string REASON_INSUFFICIENT_MATERIAL = "Insufficient material";
inline const std::string REASON_THREEFOLD_REPETITION = "Threefold repetition";
inline const std::string REASON_MUTUAL_AGREEMENT = "Mutual agreement";
inline const std::string REASON_FIFTY_MOVE_RULE = "Fifthy move rule";
inline const std::string REASON_ABORTED = "aborted";
inline const std::string REASON_UNKNOWN = "unknown reason";

// Error heads
inline const std::string ERROR_HEAD = "Error";
inline const std::string ILLEGAL_MOVE_HEAD = "Illegal move";
inline const std::string ILLEGAL_POSITION_HEAD = "Illegal position";
inline const std::string EMPTY_HEAD = "";

// Error reasons of commands and protocols, other failure texts
inline const std::string ERR_ARGUMENT_OUT_OF_BOUNDS = "argument out of bounds";
inline const std::string ERR_CANNOT_CHANGE_SIDES = "cannot change sides";
inline const std::string ERR_NOT_SUPPORTED_IN_BUILD = "command is not supported in this build";
inline const std::string ERR_COMMAND_NOT_SUPPORTED = "command is not supported";
inline const std::string ERR_COMMAND_NOT_LEGAL_NOW = "command not legal now";
inline const std::string ERR_PARSE_LOGLEVEL =
    "Could not parse logging level. Must be one of: \"trace\", \"debug\", \"info\", \"warn\", "
    "\"error\", \"fatal\", \"off\"";
inline const std::string ERR_PARSE_PERSONALITY = "could not parse personality";
inline const std::string ERR_PARSE_NEW_SIZE = "could not parse new size";
inline const std::string ERR_HASHTABLE_ALLOCATION_FAILED = "hashtable allocation failed";
inline const std::string ERR_PARSE_TYPE = "could not parse type";
inline const std::string ERR_TOKENIZE_INPUT = "could not tokenize the input string";
inline const std::string ERR_INTEGER_EXPECTED = "integer argument expected";
inline const std::string ERR_NOT_YOUR_TURN = "it is not your turn now";
inline const std::string ERR_INVALID_ARGUMENTS = "invalid argument(s)";
inline const std::string ERR_LAST_TIME_CONTROL = "last time control must not terminate";
inline const std::string ERR_MISSING_PARAMETERS = "missing parameters";
inline const std::string ERR_MUST_BE_FORCE_MODE = "must be in force mode";
inline const std::string ERR_MUST_BE_ANALYZE_MODE = "must be in analyze mode";
inline const std::string ERR_NEXT_MOVE_BUFFER_EMPTY = "next move buffer is empty";
inline const std::string ERR_NO_MOVES_TO_REMOVE = "no moves to remove";
inline const std::string ERR_NO_MOVE_TO_UNDO = "no move to undo";
inline const std::string ERR_NO_SEARCH_RUNNING = "no search running";
inline const std::string ERR_NON_NEGATIVE_EXPECTED = "non-negative integer expected";
inline const std::string ERR_NOT_LEGAL_DURING_SEARCH = "not legal during a regular search";
// Names the ';' separator of commands, whereas SETTINGS_SEPARATOR_MISSING names the '=' of a
// settings line.
inline const std::string ERR_SEPARATOR_MISSING_SEMICOLON = "separator missing (';')";
inline const std::string ERR_TOO_MANY_PARAMETERS = "too many parameters";
inline const std::string ERR_UNKNOWN_COMMAND = "unknown command";
inline const std::string ERR_UNKNOWN_VARIABLE = "unknown variable";
inline const std::string ERR_UNRECOGNIZED_COMMAND = "unrecognized command";
inline const std::string ERR_WRONG_NUMBER_OF_ARGUMENTS = "wrong number of arguments";
inline const std::string ERR_AMBIGUOUS_MOVE = "ambiguous move";
inline const std::string ERR_GAME_OVER = "game over";
inline const std::string ERR_INVALID_MOVE = "invalid move";
inline const std::string ERR_NO_CORRESPONDENCE = "no correspondence";
inline const std::string ERR_SYNTAX_ERROR = "syntax error";
// These file errors name only the kind of file; the settings texts SETTINGS_OPEN_FILE and
// SETTINGS_WRITE_FILE end in ": " so that a path can follow them.
inline const std::string ERR_CREATE_LOGFILE = "could not create logfile";
inline const std::string ERR_OPEN_FILE = "could not open file";
inline const std::string ERR_READ_FEN_FILE = "could not read FEN file";
inline const std::string ERR_READ_PGN_FILE = "could not read PGN file";
inline const std::string ERR_WRITE_FEN_FILE = "could not write FEN file";
inline const std::string ERR_WRITE_PGN_FILE = "could not write PGN file";
inline const std::string ERR_WRITE_SETTINGS_FILE = "could not write search settings file";
inline const std::string ERR_INVALID_FILE_DATA = "file contained invalid data";
inline const std::string ERR_FIXED_SETTINGS =
    "cannot modify fixed settings (you need a version compiled with variable settings)";
inline const std::string ERR_PARSING_STARTUP_COMMANDS = "Error while parsing startup commands";
inline const std::string ERR_INCONSISTENT_FEN = "input inconsistent with FEN standard";
inline const std::string ERR_STOPPED_AT = "stopped at";

// Command words of the console and XBoard protocols and of edit mode
inline const std::string CMD_CONSOLE = "console";
// Several texts in this header are equal under different names: CMD_EVAL and HASH_EVAL;
// CMD_ANALYZE, XB_ANALYZE and SEARCH_KIND_ANALYZE; CMD_NAME and XB_NAME; CMD_PING and XB_PING;
// CMD_DOT and CMD_EDIT_END; CMD_ALL and JOB_ALL. Each is its own object, so changing one leaves
// the others unchanged, and comparisons against either match the same input.
inline const std::string CMD_EVAL = "eval";
inline const std::string CMD_HASH = "hash";
inline const std::string CMD_LOGFILE = "logfile";
inline const std::string CMD_LOGLEVEL = "loglevel";
inline const std::string CMD_MODIFY_SETTINGS = "modify_settings";
inline const std::string CMD_NO_LOGFILE = "no_logfile";
inline const std::string CMD_PERSONALITY = "personality";
inline const std::string CMD_PROBE = "probe";
inline const std::string CMD_PROTOVER = "protover";
inline const std::string CMD_READ_SETTINGS = "read_settings";
inline const std::string CMD_XBOARD = "xboard";
inline const std::string CMD_ANALYZE = "analyze";
inline const std::string CMD_BLACK = "black";
inline const std::string CMD_COMPUTER = "computer";
inline const std::string CMD_CONTEMPT = "contempt";
inline const std::string CMD_CORES = "cores";
inline const std::string CMD_DISPLAY = "display";
inline const std::string CMD_DISPLAY_SETTINGS = "display_settings";
inline const std::string CMD_DRAW = "draw";
inline const std::string CMD_EASY = "easy";
inline const std::string CMD_EDIT = "edit";
inline const std::string CMD_EXIT = "exit";
inline const std::string CMD_FORCE = "force";
inline const std::string CMD_GENERATE = "generate";
inline const std::string CMD_GO = "go";
inline const std::string CMD_HARD = "hard";
inline const std::string CMD_HELP = "help";
inline const std::string CMD_HINT = "hint";
inline const std::string CMD_ID = "id";
inline const std::string CMD_LEVEL = "level";
inline const std::string CMD_QUESTION_MARK = "?";
inline const std::string CMD_NAME = "name";
inline const std::string CMD_NEW = "new";
inline const std::string CMD_NEXT = "next";
inline const std::string CMD_NOPOST = "nopost";
inline const std::string CMD_OTIM = "otim";
inline const std::string CMD_PING = "ping";
inline const std::string CMD_PLAYOTHER = "playother";
inline const std::string CMD_POST = "post";
inline const std::string CMD_QUIT = "quit";
inline const std::string CMD_RATING = "rating";
inline const std::string CMD_READ_FEN = "read_fen";
inline const std::string CMD_READ_PGN = "read_pgn";
inline const std::string CMD_REMOVE = "remove";
inline const std::string CMD_RESULT = "result";
inline const std::string CMD_SD = "sd";
// Equal in text to CMD_EDIT_END; both match an input line of a single ".".
inline const std::string CMD_DOT = ".";
inline const std::string CMD_SETBOARD = "setboard";
inline const std::string CMD_ST = "st";
inline const std::string CMD_TB = "tb";
inline const std::string CMD_TC = "tc";
inline const std::string CMD_TIME = "time";
inline const std::string CMD_UNDO = "undo";
inline const std::string CMD_USERMOVE = "usermove";
inline const std::string CMD_VERIFY = "verify";
inline const std::string CMD_VERSION = "version";
inline const std::string CMD_WHITE = "white";
inline const std::string CMD_WRITE_FEN = "write_fen";
inline const std::string CMD_WRITE_PGN = "write_pgn";
inline const std::string CMD_WRITE_SETTINGS = "write_settings";
inline const std::string CMD_BK = "bk";
inline const std::string CMD_ICS = "ics";
inline const std::string CMD_PAUSE = "pause";
inline const std::string CMD_RESUME = "resume";
inline const std::string CMD_VARIANT = "variant";
inline const std::string CMD_ACCEPTED = "accepted";
inline const std::string CMD_RANDOM = "random";
inline const std::string CMD_REJECTED = "rejected";
inline const std::string CMD_CANCEL = "cancel";
inline const std::string CMD_EDIT_CLEAR = "#";
inline const std::string CMD_EDIT_END = ".";
inline const std::string CMD_RESTORE = "restore";
inline const std::string CMD_EDIT_COLOR = "c";
inline const std::string CMD_S = "s";
inline const std::string CMD_OPTIMIZE_PIECE = "optimize_piece";
inline const std::string CMD_PERFT = "perft";
inline const std::string CMD_ALL = "all";

// The command names accepted as start-up commands on the command line.
inline const SortedStringList STARTUP_COMMAND_NAMES = {
    "xboard", "protover",    "easy",    "eval",     "contempt", "cores",           "hash",
    "help",   "id",          "level",   "logfile",  "loglevel", "modify_settings", "no_logfile",
    "perft",  "personality", "probe",   "quit",     "sd",       "setboard",        "st",
    "tb",     "tc",          "version", "read_fen", "read_pgn", "read_settings",   "generate",
    "verify"};

// Start-up command texts and lists
inline const SortedStringList FORCE_FIRST_COMMANDS = {
    "contempt", "hash",          "tb",       "modify_settings", "personality", "read_fen",
    "read_pgn", "read_settings", "setboard", "generate",        "verify"};
// Like the two lists above, these names are written as literals rather than through the CMD_
// constants, so renaming a CMD_ constant does not change them. The SortedStringList constructor
// sorts them, so the written order is free and Contains still works. Every name in
// FORCE_FIRST_COMMANDS, QUIT_AFTER_COMMANDS and DEFERRED_COMMANDS also appears in
// STARTUP_COMMAND_NAMES.
inline const SortedStringList QUIT_AFTER_COMMANDS = {"help", "version"};
inline const SortedStringList DEFERRED_COMMANDS = {"logfile", "no_logfile"};
// Ends in a space so that the option text can follow it directly.
inline const std::string MSG_EXPECTING_DASH = "Warning: Expecting '-' before option ";
inline const std::string MSG_CONTINUING = "! Continuing...";
inline const std::string LOG_EXECUTING_STARTUP_COMMAND = "Executing startup command: ";
// Ends in a newline, as does MSG_STARTUP_COMMAND_FAILED, while most other messages in this header
// carry none.
inline const std::string LOG_STARTUP_COMMAND_IGNORED =
    "Execution of the command failed, but it is safe to proceed and ignore this error:\n";
inline const std::string MSG_STARTUP_COMMAND_FAILED = "Warning: Startup command failed!\n";

// Clock status in the log
inline const std::string LOG_TIME_ACTIVE_SIDE = "time (active side):\nmoves_left: ";
// The clock texts start or end at line breaks so they chain into one block with a value after
// each: LOG_TIME_ACTIVE_SIDE, a count, LOG_MILLISECONDS_LEFT, a number, LOG_OUT_OF_TIME, a flag,
// give "time (active side):" and then one "name: value" line each.
inline const std::string LOG_TIME_PASSIVE_SIDE = "time (passive side):\nmoves_left: ";
inline const std::string LOG_MILLISECONDS_LEFT = "\nmilliseconds_left: ";
inline const std::string LOG_OUT_OF_TIME = "\nout_of_time: ";
inline const std::string LOG_PLAYER1_BY_ENGINE = "\nplayer1 played by engine: ";
inline const std::string LOG_PLAYER2_BY_ENGINE = "\nplayer2 played by engine: ";

// Console messages and greetings
inline const std::string MSG_COMMAND_IGNORED = "Command ignored";
inline const std::string MSG_DEPTH = "Depth";
inline const std::string MSG_DRAW_OFFER_RECEIVED = "Draw offer received";
inline const std::string MSG_EDIT_MODE_ABORTED = "Edit mode aborted";
inline const std::string MSG_ACCEPTS_DRAW_OFFER = "Zorax accepts draw offer";
// The word "draw" in the message is written out; it equals CMD_DRAW only as long as both are kept
// the same.
inline const std::string MSG_OFFERS_DRAW = "Zorax offers draw. (Note: type \"draw\" to accept)";
inline const std::string MSG_PLAYED = "Zorax played";
inline const std::string MSG_RESIGNS = "Congratulations! Zorax resigns.";
inline const std::string MSG_SUGGESTS = "Zorax suggests";
inline const std::string MSG_WANTS_TO_PLAY_ON = "Zorax wants to play on";
inline const std::string MSG_HINT_NO_LEGAL_MOVE =
    "Hint request could not be responded, because no legal move was found";
inline const std::string MSG_OK = "OK";
inline const std::string MSG_PREDICTED_MOVE_MADE = "Predicted move made";
inline const std::string MSG_CURRENT_POSITION_IS = "Current position is";
inline const std::string MSG_INVALID = "invalid";
inline const std::string MSG_VALID = "valid";
inline const std::string MSG_NEXT_MOVES_EMPTY =
    "move(s) could not be made, because next move buffer is empty";
inline const std::string MSG_COULD_NOT_UNDO = "could not undo";
inline const std::string MSG_START_POSITION_REACHED =
    "move(s), because start position has been reached";
inline const std::string GREETING_HALLO = "Hallo";
inline const std::string GREETING_GUTEN_TAG = "Guten Tag";
inline const std::string GREETING_WELCOME = "Welcome";
inline const std::string GREETING_WELCOMES_YOU = "Zorax welcomes you";
inline const std::string GREETING_IST_BEREIT = "Zorax ist bereit";
inline const std::string GREETING_AVE = "Ave und beim Jupiter";

// XBoard output and feature words
inline const std::string XB_FEATURE = "feature";
// These are words of the XBoard protocol rather than free messages; the other side reads them as
// protocol, so unlike the console texts they cannot be reworded.
inline const std::string XB_MOVE = "move";
inline const std::string XB_OFFER_DRAW = "offer draw";
inline const std::string XB_PONG = "pong";
inline const std::string XB_RESIGN = "resign";
inline const std::string XB_TELLUSER = "telluser";
inline const std::string XB_ANALYZE = "analyze";
inline const std::string XB_COLORS = "colors";
inline const std::string XB_DONE = "done";
inline const std::string XB_DRAW = "draw";
inline const std::string XB_ICS = "ics";
inline const std::string XB_PAUSE = "pause";
inline const std::string XB_MYNAME = "myname";
inline const std::string XB_NAME = "name";
inline const std::string XB_PING = "ping";
inline const std::string XB_PLAYOTHER = "playother";
inline const std::string XB_RESUME = "resume";
inline const std::string XB_REUSE = "reuse";
inline const std::string XB_SAN = "san";
inline const std::string XB_SETBOARD = "setboard";
inline const std::string XB_SIGINT = "sigint";
inline const std::string XB_SIGTERM = "sigterm";
inline const std::string XB_SMP = "smp";
inline const std::string XB_TIME = "time";
inline const std::string XB_USERMOVE = "usermove";
inline const std::string XB_VARIANTS = "variants";
inline const std::string XB_NORMAL = "normal";
inline const std::string XB_HINT = "Hint";

// Hash-table names and paths
inline const std::string HASH_EVAL = "eval";
// HASH_EVAL, HASH_PAWN and HASH_TRANS are the short names, next to the longer display names and
// the slash-separated paths below.
inline const std::string HASH_PAWN = "pawn";
inline const std::string HASH_TRANS = "trans";
inline const std::string ZORAX2_TRANSPOSITION_TABLE_NAME = "Zorax 2 transposition table";
inline const std::string ZORAX3_TRANSPOSITION_TABLE_NAME = "Zorax 3 transposition table";
inline const std::string PAWN_HASHTABLE_NAME = "pawn hashtable";
inline const std::string EVALUATION_HASHTABLE_NAME = "evaluation hashtable";
inline const std::string ENGINE_HASHTABLE_SCOPE = "/engine#1";
// The two transposition-table paths differ only in the number after '#', while both evaluation
// caches sit under the "#2" prefix.
inline const std::string ZORAX2_TRANSPOSITION_TABLE_PATH = "/zorax#2/search/trans";
inline const std::string ZORAX3_TRANSPOSITION_TABLE_PATH = "/zorax#3/search/trans";
inline const std::string EVALUATION_CACHE_PATH = "/zorax#2/eval/cache";
inline const std::string PAWN_CACHE_PATH = "/zorax#2/eval/pawn";
inline const std::string HASH_NALIMOV = "nalimov";

// Bitbases
inline const std::string SINGLE_PAWN_BITBASE_DATA_PATH = "bitbases/single_pawn_bitbases_data";
// Bare file names, whereas SINGLE_PAWN_BITBASE_DATA_PATH includes a relative directory.
inline const std::string TWO_PAWNS_BITBASE_FILE = "kp_kp.obb";
inline const std::string RAMMED_PAWN_BITBASE_FILE = "kpp_kp_ram.obb";
// Same text as CMD_ALL, held in a separate object.
inline const std::string JOB_ALL = "all";
inline const std::string JOB_SINGLE_PAWN = "single_pawn";
inline const std::string JOB_TWO_PAWNS = "two_pawns";
inline const std::string JOB_RAMMED_PAWN = "rammed_pawn";
inline const std::string JOB_GENERIC = "generic";
// Space-separated combinations of the single job names above; split at WHITESPACE they give those
// names back, but they are literals and are kept in step with them only by hand.
inline const std::string JOB_TWO_PAWNS_RAMMED_PAWN = "two_pawns rammed_pawn";
inline const std::string JOB_SINGLE_TWO_RAMMED = "single_pawn two_pawns rammed_pawn";

// Board display texts and size units
inline const std::string BOARD_CASTLE_POSSIBILITIES = "castle possibilities";
inline const std::string BOARD_EN_PASSANT_SQUARE = "en-passant square";
inline const std::string BOARD_NONE = "none";
inline const std::string BOARD_SIDE_ON_MOVE = "side on move";
// FormatByteSize appends these after a space, always in the singular: 512 → "512 byte", 1536 →
// "1.50 kilobyte".
inline const std::string UNIT_BYTE = "byte";
inline const std::string UNIT_KILOBYTE = "kilobyte";
inline const std::string UNIT_MEGABYTE = "megabyte";
inline const std::string UNIT_GIGABYTE = "gigabyte";
inline const std::string UNIT_TERABYTE = "terabyte";

// Protocol and search texts; the last four name the search kinds
inline const std::string LOG_ANALYZE_COMPATIBILITY_MODE = "Entering analyze compatibility mode";
inline const std::string LOG_FEN = "FEN";
inline const std::string LOG_RECEIVED_INPUT = "Zorax received input";
inline const std::string LOG_MAX_DEPTH = "max_depth";
inline const std::string LOG_MAX_TIME_LIMIT = "max_time_limit";
inline const std::string LOG_NOT_SENT_TO_XBOARD = "not sent to xboard";
inline const std::string LOG_SEARCH_SETTINGS = "search settings";
inline const std::string LOG_STARTING_SEARCH = "starting search";
inline const std::string LOG_TYPE = "type";
inline const std::string LOG_UNEXPECTED_PROTOCOL_VERSION =
    "Unexpected xboard protocol version. Executing command \"xboard\" instead";
inline const std::string LOG_VARIABLE_TIME_LIMIT = "variable_time_limit";
inline const std::string LOG_FUTURE_PROTOCOL_VERSION =
    "Future XBoard protocol version not support, falling back to version 2";
// SEARCH_KIND_NORMAL and SEARCH_KIND_ANALYZE equal XB_NORMAL and XB_ANALYZE in text.
inline const std::string SEARCH_KIND_NORMAL = "normal";
inline const std::string SEARCH_KIND_ANALYZE = "analyze";
inline const std::string SEARCH_KIND_PONDERING = "pondering";
inline const std::string SEARCH_KIND_PUZZLE = "puzzle";

// Search-settings texts
inline const std::string SETTINGS_BOOLEAN = "boolean";
inline const std::string SETTINGS_INTEGER = "integer";
inline const std::string SETTINGS_INDEX_OUT_OF_BOUNDS = "index out of bounds";
inline const std::string SETTINGS_INVALID_SIZE = "invalid size";
inline const std::string SETTINGS_NOT_INITIALIZED = "not initialized";
inline const std::string SETTINGS_VALUE_OUT_OF_BOUNDS = "value out of bounds";
// The parse, open and write texts end in ": " so that the rejected value or the file path can
// follow.
inline const std::string SETTINGS_PARSE_BOOLEAN = "could not parse boolean: ";
inline const std::string SETTINGS_PARSE_INTEGER = "could not parse integer: ";
inline const std::string SETTINGS_OPEN_FILE = "could not open file: ";
inline const std::string SETTINGS_WRITE_FILE = "could not write file: ";
inline const std::string SETTINGS_PARSE_NEW_VALUE = "could not parse new value: ";
inline const std::string SETTINGS_SEPARATOR_MISSING = "separator missing ('=')";
inline const std::string SETTINGS_UNKNOWN_VARIABLE = "unknown variable: ";
// A line number follows the '#'.
inline const std::string SETTINGS_PARSE_ERROR_IN_LINE = "Parse error in line #";
inline const std::string SETTINGS_EXPECTED_VARIABLE = "Expected variable: ";
// Starts with ";\n", so SETTINGS_EXPECTED_VARIABLE, a name, this text and a second name read
// "Expected variable: a;" and, on the next line, "Received variable: b".
inline const std::string SETTINGS_RECEIVED_VARIABLE = ";\nReceived variable: ";
inline const std::string SETTINGS_MISSING_VARIABLE = "Warning: Initialized missing variable <";
// The three missing-variable pieces fit around a name and a value: "Warning: Initialized missing
// variable <x> with default value ('v')" and a closing newline.
inline const std::string SETTINGS_MISSING_VARIABLE_DEFAULT = "> with default value ('";
inline const std::string SETTINGS_MISSING_VARIABLE_END = "')\n";

// Personality presets and player names
inline const std::string PERSONALITY_BRUMEX = "Brumex";
inline const std::string PERSONALITY_TOLVY = "Tolvy";
inline const std::string PERSONALITY_PIRNAK = "Pirnak";
inline const std::string PERSONALITY_SELDOR = "Seldor";
inline const std::string PERSONALITY_MURVEL = "Murvel";
inline const std::string PERSONALITY_DRELNO = "Drelno";
inline const std::string PERSONALITY_YUSTO = "Yusto";
inline const std::string PERSONALITY_WENDRA = "Wendra";
inline const std::string PERSONALITY_HOLBE = "Holbe";
inline const std::string PERSONALITY_QUARNO = "Quarno";
inline const std::string PERSONALITY_JELVO = "Jelvo";
inline const std::string PERSONALITY_ULMARR = "Ulmarr";
inline const std::string PERSONALITY_EBRIN = "Ebrin";
inline const std::string PERSONALITY_OXTREN = "Oxtren";
inline const std::string PERSONALITY_ZIB = "Zib";
inline const std::string PERSONALITY_GONDREL = "Gondrel";
inline const std::string PERSONALITY_RANDOM = "Random";
inline const std::string PERSONALITY_DEFAULT = "Default";
// PERSONALITY_ZORAX, BUILD_NAME and ENGINE_NAME all hold "Zorax" as three separate objects.
inline const std::string PERSONALITY_ZORAX = "Zorax";
inline const std::string PLAYER_INCOGNITO = "Incognito";

// Truth values, the build name and the settings mode
inline const std::string TEXT_TRUE = "true";
inline const std::string TEXT_FALSE = "false";
inline const std::string BUILD_NAME = "Zorax";
// The same word is written out again inside ERR_FIXED_SETTINGS.
inline const std::string SETTINGS_MODE_FIXED = "fixed";

// Version and build texts
inline const std::string ARCHITECTURE = "AMD Athlon 64 compatible";
inline const std::string PLATFORM = "Unix";
inline const std::string ENGINE_NAME = "Zorax";
inline const std::string ENGINE_VERSION = "3.0.0";
// Built during static initialisation from the two texts above: "Zorax" + " v" + "3.0.0" gives
// "Zorax v3.0.0". This relies on inline variables defined earlier in the header being initialised
// first in every file that includes it, so ENGINE_NAME and ENGINE_VERSION must stay above this
// line.
inline const std::string ENGINE_FULL_NAME = ENGINE_NAME + " v" + ENGINE_VERSION;
// Starts with "build: Zorax" and ends in a newline; the labels of the lines after it are padded
// with spaces so that their values line up. It reads BUILD_NAME, ARCHITECTURE and PLATFORM, which
// must stay above it for the same reason as the parts of ENGINE_FULL_NAME.
inline const std::string BUILD_REPORT = "build: " + BUILD_NAME +
                                        "\n"
                                        "inline assembler:       disabled\n"
                                        "SSE support:            SSE2\n"
                                        "tablebase support:      enabled\n"
                                        "architecture:           " +
                                        ARCHITECTURE + "\nplatform:               " + PLATFORM +
                                        "\n";

// Whitespace for trimming and tokenizing input lines
inline const std::string WHITESPACE = " \t\r\n";

}  // namespace ZoraxTexts
