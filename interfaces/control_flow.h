// The control-flow signals between the commands, the main loop and a running
// search. They stand outside the error exceptions on purpose: nothing that
// catches errors may swallow them. The third, search_aborted_exception, lives
// with the search (search/search_request.h), whose monitor catches it.
#pragma once

#include "board/user_board.h"
#include "search/search_request.h"

// A command asks for a search of the game; the main loop starts it.
struct search_request_received_exception {
  ZoraxSearch::SearchRequest request;
  UserBoard game;
};

// Ends the main loop (or, during start-up, the process).
struct quit_command_received_exception {};
