// The two ways of starting a root node: directly on the calling thread
// (iteration depth 1), or as the root task of the search's arena so that the
// parallel nodes below it can split among the arena's threads.
#pragma once

#include "board/board.h"
#include "search/zorax3/search_state.h"
#include "search/zorax3/search_wide_state.h"

namespace ZoraxSearch {
namespace Zorax3Search {

// For a root node of depth 64 or more; runs inside the search's arena.
// SearchTreeBecameIrrelevant from below becomes Zorax3SearchAlg::SearchInterrupted;
// every other exception passes unchanged. The board is the root position
// before the node's move, and is so again afterwards.
Result RunRootTask(SearchState& node, SharedState& context, BOARD& board);
// For a root node of depth below 64 (the quiescence node when it is 0 or less).
Result RunRootDirectly(SearchState& node, SharedState& context, BOARD& board);

}  // namespace Zorax3Search
}  // namespace ZoraxSearch
