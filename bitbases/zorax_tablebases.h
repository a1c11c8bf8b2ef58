// The tablebase interface of the engine: initialisation with error reporting
// and the two probes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bitbases/tablebase_initializer.h"
#include "foundation/exceptions.h"

class BOARD;

namespace ZoraxTablebases {

enum ProbeResult { ptrDisabled = 0, ptrSuccess = 1, ptrNotAvailable = 2, ptrLookupQueued = 3 };

class TB_Exception : public ZoraxException {
 public:
  using ZoraxException::ZoraxException;
};

// Set by every successful InitTablebases, never cleared. Written only while
// no probe runs (the "tb" command runs between searches).
extern bool tablebases_loaded;

// Opens the tablebases; returns the result of NalimovTablebases::Initialize.
// Throws TB_Exception; the flag then keeps its value.
int InitTablebases(const std::string& path, std::int32_t cache_size);

// ptrDisabled before any initialisation; ptrNotAvailable for positions with
// castling rights or an en-passant square, or when no table answers.
ProbeResult ProbeTablebase(const BOARD& board, std::int32_t& score);

// True when a table answers and the score is more than 29 away from a mate
// score (|score| < 32738).
bool ProbeTablebaseFarFromMate(const BOARD& board);

// The "tb" command's initializer: clamps a size beyond 0..2147483647 to
// 2147483647 (with a log-only warning) and calls InitTablebases.
std::unique_ptr<Initializer> CreateNalimovInitializer();

}  // namespace ZoraxTablebases
