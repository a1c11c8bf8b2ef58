/*
 * Builds endgame tables by retrograde analysis and writes one file per side to move. Build first
 * builds every material a capture or promotion leads to, then loads the table from its files or
 * solves it inside a oneTBB arena. Solver::Run works in three steps. InitPosition values each
 * index from legality, mate, stalemate and exits into already-solved tables. A level loop then
 * spreads losses at even ply counts to their predecessors as wins, and tests the predecessors of
 * wins at odd counts for forced losses. Finally the codes become value bytes. The threads share
 * the state words only through atomic stores and compare-exchanges.
 */
#include "bitbases/tablebase_builder.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "bitbases/endgame_move_rules.h"
#include "bitbases/tablebase_file_format.h"

namespace ZoraxTablebaseBuilder {

using namespace ZoraxTablebaseAccess;
using ZoraxBasic::File;
using ZoraxBasic::Rank;
using ZoraxBasic::SquareBit;

namespace {

// The result of a position for its side to move, in plies to mate.
struct Result {
  int kind;   // +1 win, 0 draw, -1 loss
  int plies;  // win: odd, loss: even
};

// Turns a child's result into the mover's result by flipping the sign and adding a ply. Example: a
// child lost in 0 plies (mated) gives a win in 1, and a child won in 3 gives a loss in 4. Draws
// stay 0.
inline Result Negate(Result r) {
  return {-r.kind, r.kind == 0 ? 0 : r.plies + 1};
}

// parallel_for over the indices that also shows ThreadSanitizer the order
// oneTBB keeps: everything the caller wrote before the loop is seen by every
// chunk, and everything a chunk wrote is seen by the caller after it (the
// loop counter and level of the caller, the plain arrays the next loop
// reads). oneTBB hands the chunks over and waits for them inside its own,
// uninstrumented library; here each chunk acquires the start and releases
// its end through an atomic, one pair per chunk of thousands of positions.
template <typename Body>
void ForEachChunk(std::uint64_t size, const Body& body) {
  std::atomic<int> handed_over{0};
  // The counter's value is never used; only the ordering of these atomic accesses matters.
  handed_over.store(1, std::memory_order_release);
  tbb::parallel_for(tbb::blocked_range<std::uint64_t>(0, size, 4096),
                    [&](const tbb::blocked_range<std::uint64_t>& r) {
                      handed_over.load(std::memory_order_acquire);
                      body(r);
                      handed_over.fetch_add(1, std::memory_order_release);
                    });
  handed_over.load(std::memory_order_acquire);
}

// Orders results for the side to move: any win above any draw above any loss, with shorter wins
// and longer losses ranked higher. Example: a win in 3 plies rates 99997 and beats a win in 5 at
// 99995; a loss in 4 rates -99996 and beats a loss in 0 at -100000.
inline int Rating(Result r) {
  return r.kind > 0 ? 100000 - r.plies : r.kind < 0 ? -100000 + r.plies : 0;
}

// Working states of the solver, one 16-bit word per position:
constexpr std::uint16_t UNKNOWN = 0;
constexpr std::uint16_t ILLEGAL = 1;  // cannot occur, or another index holds it
constexpr std::uint16_t DRAW = 2;
constexpr std::uint16_t LEVEL0 = 3;  // LEVEL0 + plies: won (odd) or lost (even)

// Example: LEVEL0 itself (3) is a loss in 0 plies (mated), and 4 is a win in 1 ply.
inline bool IsWinCode(std::uint16_t c) {
  return c >= LEVEL0 && ((c - LEVEL0) & 1) == 1;
}

// Reverses ByteOfCode. A win byte b means b moves, or 2b - 1 plies; a loss byte VALUE_LOSS_BASE +
// m means 2m plies. VALUE_NOT_AVAILABLE and anything above it throw, because a legal move must
// reach a legal entry.
Result ResultOfByte(std::uint8_t b) {
  if (b == VALUE_DRAW) return {0, 0};
  if (b <= MAX_STORED_MOVES) return {1, 2 * b - 1};
  if (b >= VALUE_LOSS_BASE && b < VALUE_NOT_AVAILABLE) return {-1, 2 * (b - VALUE_LOSS_BASE)};
  throw std::logic_error("a legal position has no value in a table it leads to");
}

// UNKNOWN and DRAW both become VALUE_DRAW, so any position the level loop leaves unresolved is
// stored as a draw. ILLEGAL becomes VALUE_NOT_AVAILABLE. Example: LEVEL0 + 5 (win in 5 plies) is 3
// moves, giving byte 3; LEVEL0 + 4 (loss in 4) gives VALUE_LOSS_BASE + 2.
std::uint8_t ByteOfCode(std::uint16_t code) {
  if (code < LEVEL0) return code == ILLEGAL ? VALUE_NOT_AVAILABLE : VALUE_DRAW;
  const int plies = code - LEVEL0;
  const int moves = (plies + 1) / 2;
  if (moves > MAX_STORED_MOVES) throw std::runtime_error("a mate too long for the value byte");
  return static_cast<std::uint8_t>((plies & 1) ? moves : VALUE_LOSS_BASE + plies / 2);
}

// Makes the same checks as the access layer's registration except the file length. Load checks the
// length by reading exactly Size bytes and expecting end of file.
bool ReadHeader(std::ifstream& in, const TableIndexing& indexing, int side) {
  TableFileHeader header;
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return false;
  if (std::memcmp(header.magic, TABLE_FILE_MAGIC, sizeof header.magic) != 0) return false;
  if (header.side_to_move != side || header.layout != static_cast<int>(indexing.Layout()) ||
      header.entries != indexing.Size()) {
    return false;
  }
  for (int c = 0; c < 2; ++c) {
    for (int k = 0; k < MATERIAL_KINDS; ++k) {
      if (header.counts[c][k] != indexing.GetMaterial().counts[c][k]) return false;
    }
  }
  return true;
}

}  // namespace

// values[side] holds one value byte per index, exactly as written to that side's file.
struct TableBuilder::Solved {
  explicit Solved(const Material& m) : indexing(m) {}
  TableIndexing indexing;
  std::vector<std::uint8_t> values[2];
};

namespace {
std::string TablePath(const std::string& directory, const Material& m, int side) {
  return directory + "/" + MaterialName(m) + (side == 0 ? ".nbw" : ".nbb");
}
}  // namespace

// Retrograde analysis of one table. Positions are square lists in the men
// order of the table's indexing; moves that capture or promote leave the
// table and are valued from the tables already solved.
class TableBuilder::Solver {
 public:
  // king[c] is the position in men order of colour c's king. Positions are arrays of squares in
  // the same order.
  Solver(const TableBuilder& owner, const Material& material)
      : owner(owner), indexing(material), men(indexing.Men()) {
    for (int i = 0; i < men; ++i) {
      colour[i] = indexing.GetMan(i).colour;
      kind[i] = indexing.GetMan(i).kind;
      if (kind[i] == MAN_KING) king[colour[i]] = i;
    }
  }

  std::unique_ptr<Solved> Run(TableReport& report);
  // Whether the stored value of the position is the best of its moves'
  // values (read back from the stored tables, this one included).
  bool Consistent(int side, std::uint64_t index) const;

 private:
  struct Position {
    int sq[MAX_MEN];
    int stm;
  };
  // captured is the index of the taken man or -1; promotion is the new kind or -1.
  struct Move {
    int man, from, to, captured, promotion;
    bool double_push;
  };
  // A legal move and what it leads to.
  struct Outcome {
    bool internal;  // the child lies in this table
    std::uint64_t child;
    Result exit;    // result for the mover when it leaves the table
    bool ep_reply;  // internal double push that the opponent may take
    Result ep;      // best en-passant reply, for the opponent
  };

  SquareSet Occupied(const int* sq, int skip = -1) const {
    SquareSet occ = 0;
    for (int i = 0; i < men; ++i) {
      if (i != skip && sq[i] >= 0) occ |= SquareBit(sq[i]);
    }
    return occ;
  }
  SquareSet ColourSet(const int* sq, int c) const {
    SquareSet set = 0;
    for (int i = 0; i < men; ++i) {
      if (colour[i] == c && sq[i] >= 0) set |= SquareBit(sq[i]);
    }
    return set;
  }
  // Whether a man of colour by (not captured: square >= 0) attacks target.
  bool Attacked(const int* sq, int target, int by, SquareSet occ, const int* kinds) const {
    for (int i = 0; i < men; ++i) {
      if (colour[i] == by && sq[i] >= 0 &&
          (ManAttacks(kinds[i], by, sq[i], occ) & SquareBit(target))) {
        return true;
      }
    }
    return false;
  }
  bool IsLegal(const Position& p) const;
  int GenerateLegal(const Position& p, Move* moves) const;
  Outcome Evaluate(const Position& p, const Move& m) const;
  Result LookUp(const int* sq, const int* kinds, int stm) const;
  bool EnPassantReply(const Position& child, int pawn, int from, Result& best) const;
  void InitPosition(int side, std::uint64_t index);
  void RecordEnPassantWins(const Position& p, std::uint64_t index);
  void PropagateLoss(const Position& p, int n);
  void PropagateWin(const Position& p, int n);
  void CheckLoss(const Position& q, std::uint64_t index, int n);
  void SetCode(int side, std::uint64_t index, std::uint16_t code);
  void RaiseLevel(std::uint16_t code) {
    int level = code - LEVEL0, seen = max_level.load(std::memory_order_relaxed);
    while (level > seen && !max_level.compare_exchange_weak(seen, level)) {
    }
  }

  const TableBuilder& owner;
  const TableIndexing indexing;
  const int men;
  int colour[MAX_MEN]{};
  int kind[MAX_MEN]{};
  int king[2]{};
  // Written by many threads: each word is only ever moved from UNKNOWN, or
  // from a win to a shorter win, by compare-exchange.
  std::unique_ptr<std::atomic<std::uint16_t>[]> state[2];
  // Tables with pawns of both colours: per position, up to two codes
  // (LEVEL0 + plies, 16 bits each, 0 none) of an en-passant capture that
  // wins for the side to move when the last move was a double push. Written
  // once per position by the first pass, read-only afterwards.
  std::unique_ptr<std::uint32_t[]> ep_win[2];
  std::atomic<int> max_level{0};
};

// Rejects two men on one square, a pawn on the first or last rank, and any position in which the
// side to move already attacks the other king.
bool TableBuilder::Solver::IsLegal(const Position& p) const {
  SquareSet occ = 0;
  for (int i = 0; i < men; ++i) {
    const SquareSet bit = SquareBit(p.sq[i]);
    if (occ & bit) return false;
    occ |= bit;
    if (kind[i] == mkPawn && (Rank(p.sq[i]) == 0 || Rank(p.sq[i]) == 7)) return false;
  }
  // The side not to move must not be in check.
  return !Attacked(p.sq, p.sq[king[p.stm ^ 1]], p.stm, occ, kind);
}

// En-passant captures are not generated here. A position stores no en-passant square, so that
// capture is handled by EnPassantReply wherever a double push is made or unmade.
int TableBuilder::Solver::GenerateLegal(const Position& p, Move* moves) const {
  const int us = p.stm, them = us ^ 1;
  const SquareSet occ = Occupied(p.sq), own = ColourSet(p.sq, us);
  int n = 0;
  auto man_on = [&](int square) {
    for (int i = 0; i < men; ++i) {
      if (p.sq[i] == square) return i;
    }
    return -1;
  };
  auto add = [&](int man, int to, bool double_push) {
    const int captured = man_on(to);
    // Targets can include the enemy king's square; such captures are dropped.
    if (captured >= 0 && kind[captured] == MAN_KING) return;
    const bool promotes = kind[man] == mkPawn && (Rank(to) == 0 || Rank(to) == 7);
    // Legality: our king is not attacked afterwards.
    int sq[MAX_MEN], kinds[MAX_MEN];
    std::copy(p.sq, p.sq + men, sq);
    std::copy(kind, kind + men, kinds);
    sq[man] = to;
    if (captured >= 0) sq[captured] = -1;
    if (promotes) kinds[man] = mkQueen;  // any piece: it does not guard our king's square
    if (Attacked(sq, sq[king[us]], them, Occupied(sq), kinds)) return;
    // A promotion yields one move for each kind from knight to queen. Any other move passes
    // through this loop once, with promotion -1.
    for (int promotion = promotes ? mkKnight : -1; promotion <= (promotes ? mkQueen : -1);
         ++promotion) {
      moves[n++] = {man, p.sq[man], to, captured, promotion, double_push};
    }
  };
  for (int i = 0; i < men; ++i) {
    if (colour[i] != us) continue;
    const int from = p.sq[i];
    if (kind[i] == mkPawn) {
      const int step = us == 0 ? 8 : -8;
      const int one = from + step;
      if (!(occ & SquareBit(one))) {
        add(i, one, false);
        // The double push needs the start rank and both squares ahead free; the first square was
        // already checked by the test above.
        if (Rank(from) == (us == 0 ? 1 : 6) && !(occ & SquareBit(one + step))) {
          add(i, one + step, true);
        }
      }
      SquareSet captures = endgame_attacks.pawn[us][from] & occ & ~own;
      while (captures) add(i, ZoraxBasic::PopLowestSquare(captures), false);
      continue;
    }
    SquareSet targets = ManAttacks(kind[i], us, from, occ) & ~own;
    while (targets) add(i, ZoraxBasic::PopLowestSquare(targets), false);
  }
  return n;
}

Result TableBuilder::Solver::LookUp(const int* sq, const int* kinds, int stm) const {
  Material m;
  // Builds the 16-slot lists the indexing takes: the men of kind k go to slots 3k..3k+2 in the
  // order found, and the king goes to slot 15.
  int lists[2][16] = {};
  for (int i = 0; i < men; ++i) {
    if (sq[i] < 0) continue;
    const int c = colour[i];
    if (kinds[i] == MAN_KING) {
      lists[c][15] = sq[i];
    } else {
      lists[c][kinds[i] * 3 + m.counts[c][kinds[i]]++] = sq[i];
    }
  }
  // Bare kings are valued as a draw without any table.
  if (m.Men() == 2) return {0, 0};
  // Material that is stored only with its colours exchanged is looked up with the lists swapped,
  // exchange set, and the side to move flipped when choosing the value array.
  const bool exchange = !IsCanonical(m);
  const Solved* table = owner.Find(exchange ? m.Exchanged() : m);
  if (table == nullptr) throw std::logic_error("a table that a move leads to is missing");
  const std::uint64_t index = table->indexing.IndexFromLists(
      exchange ? lists[1] : lists[0], exchange ? lists[0] : lists[1], 64, exchange ? 1 : 0);
  if (index == NO_INDEX) throw std::logic_error("a move leads outside the tables");
  return ResultOfByte(table->values[stm ^ (exchange ? 1 : 0)][index]);
}

bool TableBuilder::Solver::EnPassantReply(const Position& child, int pawn, int from,
                                          Result& best) const {
  // child is the position just after man pawn moved two squares from from, and the passed square
  // is their midpoint (from 12 to 28 gives 20). Every opposing pawn beside the arrival square that
  // can capture without exposing its own king is tried. The best capture by Rating is kept, from
  // the capturer's view.
  const int c = colour[pawn], o = c ^ 1;
  const int to = child.sq[pawn];
  const int ep_square = (from + to) / 2;
  bool found = false;
  for (int j = 0; j < men; ++j) {
    if (colour[j] != o || kind[j] != mkPawn || Rank(child.sq[j]) != Rank(to) ||
        std::abs(File(child.sq[j]) - File(to)) != 1) {
      continue;
    }
    int sq[MAX_MEN];
    std::copy(child.sq, child.sq + men, sq);
    sq[j] = ep_square;
    sq[pawn] = -1;
    if (Attacked(sq, sq[king[o]], c, Occupied(sq), kind)) continue;
    // After the capture the pushing side moves, so the table result is negated for the capturer.
    const Result r = Negate(LookUp(sq, kind, c));
    if (!found || Rating(r) > Rating(best)) best = r;
    found = true;
  }
  return found;
}

TableBuilder::Solver::Outcome TableBuilder::Solver::Evaluate(const Position& p,
                                                             const Move& m) const {
  Outcome o{};
  int sq[MAX_MEN], kinds[MAX_MEN];
  std::copy(p.sq, p.sq + men, sq);
  std::copy(kind, kind + men, kinds);
  sq[m.man] = m.to;
  // Captures and promotions leave this table. Their result comes from the solved table of the new
  // material, negated for the mover.
  if (m.captured >= 0 || m.promotion >= 0) {
    if (m.captured >= 0) sq[m.captured] = -1;
    if (m.promotion >= 0) kinds[m.man] = m.promotion;
    o.exit = Negate(LookUp(sq, kinds, p.stm ^ 1));
    return o;
  }
  o.internal = true;
  o.child = indexing.Index(sq);
  if (o.child == NO_INDEX) throw std::logic_error("a quiet move leaves the table's class");
  // A double push also records the opponent's best en-passant reply, which the child's stored
  // value does not include.
  if (m.double_push) {
    Position child;
    std::copy(sq, sq + men, child.sq);
    child.stm = p.stm ^ 1;
    Result e;
    if (EnPassantReply(child, m.man, m.from, e)) {
      o.ep_reply = true;
      o.ep = e;
    }
  }
  return o;
}

void TableBuilder::Solver::SetCode(int side, std::uint64_t index, std::uint16_t code) {
  // A relaxed store is enough here. In the first pass each index is written only by the chunk that
  // owns it, and ForEachChunk orders these writes before the level loop reads them.
  state[side][index].store(code, std::memory_order_relaxed);
  if (code >= LEVEL0) RaiseLevel(code);
}

void TableBuilder::Solver::RecordEnPassantWins(const Position& p, std::uint64_t index) {
  // p is treated as the position after the other side's move. Each of that side's pawns on its
  // fourth rank, with both squares behind it empty, may just have double-pushed. Up to two winning
  // en-passant replies for p's side to move are packed as 16-bit codes. Draws and losses are not
  // kept, because the level loop uses these codes only to start win propagation.
  const int mover = p.stm ^ 1;
  const int step = mover == 0 ? -8 : 8;
  const SquareSet occ = Occupied(p.sq);
  std::uint32_t codes = 0;
  int shift = 0;
  for (int i = 0; i < men; ++i) {
    const int to = p.sq[i];
    if (colour[i] != mover || kind[i] != mkPawn || Rank(to) != (mover == 0 ? 3 : 4) ||
        (occ & (SquareBit(to + step) | SquareBit(to + 2 * step)))) {
      continue;
    }
    Result e;
    if (shift < 32 && EnPassantReply(p, i, to + 2 * step, e) && e.kind > 0) {
      const std::uint32_t code = LEVEL0 + e.plies;
      codes |= code << shift;
      shift += 16;
      // Raising max_level keeps the level loop running until it reaches this code.
      RaiseLevel(static_cast<std::uint16_t>(code));
    }
  }
  ep_win[p.stm][index] = codes;
}

void TableBuilder::Solver::InitPosition(int side, std::uint64_t index) {
  Position p;
  indexing.Squares(index, p.sq);
  p.stm = side;
  // An index whose squares re-index to another index is a duplicate of that index. It is marked
  // illegal here, and step 3 later copies the other index's value into it.
  if (!IsLegal(p) || indexing.Index(p.sq) != index) {
    SetCode(side, index, ILLEGAL);
    return;
  }
  if (ep_win[side]) RecordEnPassantWins(p, index);
  Move moves[160];
  const int n = GenerateLegal(p, moves);
  // With no legal move, being in check is a loss in 0 plies; otherwise it is stalemate.
  if (n == 0) {
    const bool in_check = Attacked(p.sq, p.sq[king[side]], side ^ 1, Occupied(p.sq), kind);
    SetCode(side, index, in_check ? LEVEL0 : DRAW);
    return;
  }
  int internal = 0;
  bool any_exit = false;
  Result best{};
  for (int i = 0; i < n; ++i) {
    const Outcome o = Evaluate(p, moves[i]);
    if (o.internal) {
      ++internal;
    } else if (!any_exit || Rating(o.exit) > Rating(best)) {
      best = o.exit;
      any_exit = true;
    }
  }
  // When every move exits the table, the value is exact. A winning exit alongside quiet moves is
  // only an upper bound, which PropagateLoss may shorten; for example, a capture winning in 3
  // plies stores LEVEL0 + 3, and a quiet mate found later lowers it to LEVEL0 + 1. Any other case
  // waits for the level loop and ends as a draw if it is never resolved.
  if (internal == 0) {
    SetCode(side, index, best.kind == 0 ? DRAW : static_cast<std::uint16_t>(LEVEL0 + best.plies));
  } else if (any_exit && best.kind > 0) {
    SetCode(side, index, static_cast<std::uint16_t>(LEVEL0 + best.plies));  // at most this long
  } else {
    SetCode(side, index, UNKNOWN);
  }
}

// Calls visit (predecessor, double_push, man, from) for every quiet move of
// the side not to move in p that leads to p.
template <typename Visit>
void ForEachUnmove(const int* sq, int men, const int* colour, const int* kind, int stm,
                   SquareSet occ, Visit visit) {
  // A pawn steps back one rank only from a rank it could have reached by a move. It steps back two
  // ranks from its fourth rank when both squares behind it are empty. Other men come from any
  // empty square they now attack, since their moves are symmetric. Uncaptures and unpromotions are
  // never produced, because those moves come from other tables.
  const int mover = stm ^ 1;
  for (int i = 0; i < men; ++i) {
    if (colour[i] != mover) continue;
    const int at = sq[i];
    if (kind[i] == mkPawn) {
      const int step = mover == 0 ? -8 : 8;
      const int back = at + step;
      const bool single = mover == 0 ? Rank(at) >= 2 : Rank(at) <= 5;
      if (single && !(occ & SquareBit(back))) {
        visit(i, back, false);
        if (Rank(at) == (mover == 0 ? 3 : 4) && !(occ & SquareBit(back + step))) {
          visit(i, back + step, true);
        }
      }
      continue;
    }
    SquareSet origins = ManAttacks(kind[i], mover, at, occ) & ~occ;
    while (origins) visit(i, ZoraxBasic::PopLowestSquare(origins), false);
  }
}

// p is lost in n plies for its side to move (n even), so each predecessor is a win in n + 1 plies
// for the other side.
void TableBuilder::Solver::PropagateLoss(const Position& p, int n) {
  const int mover = p.stm ^ 1;
  ForEachUnmove(p.sq, men, colour, kind, p.stm, Occupied(p.sq), [&](int man, int from, bool dbl) {
    int sq[MAX_MEN];
    std::copy(p.sq, p.sq + men, sq);
    sq[man] = from;
    const std::uint64_t q = indexing.Index(sq);
    if (q == NO_INDEX) return;
    int plies = n + 1;
    Result e;
    // After a double push the losing side may take en passant instead. If that capture does not
    // lose, the push does not win; otherwise the loser takes the longer loss. Example: n = 2 and a
    // capture that loses in 4 plies give a win in 5.
    if (dbl && EnPassantReply(p, man, from, e)) {
      if (e.kind >= 0) return;  // the opponent escapes by taking en passant
      plies = std::max(n, e.plies) + 1;
    }
    std::atomic<std::uint16_t>& word = state[mover][q];
    const std::uint16_t code = static_cast<std::uint16_t>(LEVEL0 + plies);
    std::uint16_t held = word.load(std::memory_order_relaxed);
    // Only UNKNOWN words and longer wins are replaced, so illegal, drawn and lost words and
    // shorter wins stay as they are. compare_exchange_weak reloads held when it fails, and the
    // test is then retried.
    while ((held == UNKNOWN || (IsWinCode(held) && held > code)) &&
           !word.compare_exchange_weak(held, code, std::memory_order_relaxed)) {
    }
    RaiseLevel(code);
  });
}

// q's side to move is lost only if every move loses. An exit that draws or wins, or a quiet move
// to a position not yet known to be won within n plies, ends the test. The loss length is the
// longest reply, counting each quiet one as won + 1. Example: children won in 1 and 3 plies give a
// loss in 4.
void TableBuilder::Solver::CheckLoss(const Position& q, std::uint64_t index, int n) {
  Move moves[160];
  const int count = GenerateLegal(q, moves);
  int longest = 0;
  for (int i = 0; i < count; ++i) {
    const Outcome o = Evaluate(q, moves[i]);
    if (!o.internal) {
      if (o.exit.kind >= 0) return;
      longest = std::max(longest, o.exit.plies);
      continue;
    }
    const std::uint16_t c = state[q.stm ^ 1][o.child].load(std::memory_order_relaxed);
    int won = IsWinCode(c) && c - LEVEL0 <= n ? c - LEVEL0 : -1;
    // A double push that the opponent wins by taking en passant: the faster
    // of that capture and the stored position.
    if (o.ep_reply && o.ep.kind > 0 && o.ep.plies <= n) {
      won = won < 0 ? o.ep.plies : std::min(won, o.ep.plies);
    }
    if (won < 0) return;
    longest = std::max(longest, won + 1);
  }
  std::uint16_t expected = UNKNOWN;
  const std::uint16_t code = static_cast<std::uint16_t>(LEVEL0 + longest);
  // The compare-exchange succeeds only from UNKNOWN, so a code another thread has already stored
  // for q stays.
  if (state[q.stm][index].compare_exchange_strong(expected, code, std::memory_order_relaxed)) {
    RaiseLevel(code);
  }
}

// p is won at level n (n odd) for its side to move, or it holds a winning en-passant code at that
// level. Its predecessors that are still unknown are tested with CheckLoss. The load below is only
// a shortcut; the compare-exchange in CheckLoss decides.
void TableBuilder::Solver::PropagateWin(const Position& p, int n) {
  const int mover = p.stm ^ 1;
  ForEachUnmove(p.sq, men, colour, kind, p.stm, Occupied(p.sq), [&](int man, int from, bool) {
    Position q;
    std::copy(p.sq, p.sq + men, q.sq);
    q.sq[man] = from;
    q.stm = mover;
    const std::uint64_t index = indexing.Index(q.sq);
    if (index == NO_INDEX) return;
    if (state[mover][index].load(std::memory_order_relaxed) != UNKNOWN) return;
    CheckLoss(q, index, n);
  });
}

std::unique_ptr<TableBuilder::Solved> TableBuilder::Solver::Run(TableReport& report) {
  const std::uint64_t size = indexing.Size();
  const Material& m = indexing.GetMaterial();
  // En passant needs pawns of both colours. Without them ep_win stays null, and every en-passant
  // step is skipped.
  const bool en_passant = m.counts[0][mkPawn] > 0 && m.counts[1][mkPawn] > 0;
  for (int side = 0; side < 2; ++side) {
    // The state words start uninitialised. The first pass writes every index without reading this
    // table's state, so no word is read before it is set.
    state[side].reset(new std::atomic<std::uint16_t>[size]);
    // ep_win is zero-filled because RecordEnPassantWins writes only the legal indices.
    if (en_passant) ep_win[side].reset(new std::uint32_t[size]());
  }
  // 1. Every position: illegal, mate, stalemate, or valued by its exits.
  for (int side = 0; side < 2; ++side) {
    ForEachChunk(size, [&](const tbb::blocked_range<std::uint64_t>& r) {
      for (std::uint64_t i = r.begin(); i != r.end(); ++i) InitPosition(side, i);
    });
  }
  // 2. Level by level: a position lost in n plies makes its predecessors won
  // in n + 1; a position won in n plies lets its predecessors be tested for
  // a loss in which every move loses.
  for (int n = 0; n <= max_level.load(); ++n) {
    const std::uint16_t code = static_cast<std::uint16_t>(LEVEL0 + n);
    for (int side = 0; side < 2; ++side) {
      ForEachChunk(size, [&](const tbb::blocked_range<std::uint64_t>& r) {
        for (std::uint64_t i = r.begin(); i != r.end(); ++i) {
          // A position after a double push whose en-passant capture wins
          // in n plies lets its predecessors be tested as well.
          const bool ep_level =
              ep_win[side] && n % 2 == 1 &&
              ((ep_win[side][i] & 0xffff) == code || (ep_win[side][i] >> 16) == code);
          if (state[side][i].load(std::memory_order_relaxed) != code && !ep_level) continue;
          Position p;
          indexing.Squares(i, p.sq);
          p.stm = side;
          // Even levels are losses and odd levels are wins, matching the ply parity.
          if (n % 2 == 0) {
            PropagateLoss(p, n);
          } else {
            PropagateWin(p, n);
          }
        }
      });
    }
  }
  // 3. Value bytes; what is still unknown is a draw. Indices that another
  // index stands for (symmetric king placements) copy its value.
  auto table = std::make_unique<Solved>(indexing.GetMaterial());
  for (int side = 0; side < 2; ++side) {
    std::vector<std::uint8_t>& values = table->values[side];
    values.resize(size);
    ForEachChunk(size, [&](const tbb::blocked_range<std::uint64_t>& r) {
      for (std::uint64_t i = r.begin(); i != r.end(); ++i) {
        values[i] = ByteOfCode(state[side][i].load(std::memory_order_relaxed));
      }
    });
    ForEachChunk(size, [&](const tbb::blocked_range<std::uint64_t>& r) {
      for (std::uint64_t i = r.begin(); i != r.end(); ++i) {
        // The only legal indices that are marked illegal are duplicates. Each takes the state of
        // the index that Index gives for its squares.
        if (values[i] != VALUE_NOT_AVAILABLE) continue;
        Position p;
        indexing.Squares(i, p.sq);
        p.stm = side;
        if (!IsLegal(p)) continue;
        values[i] = ByteOfCode(state[side][indexing.Index(p.sq)].load(std::memory_order_relaxed));
      }
    });
    // A side's working arrays are freed once its bytes are written, before the next side's value
    // array is allocated.
    state[side].reset();
    ep_win[side].reset();
    // longest_win is measured in moves. Bytes that are not available are counted nowhere.
    for (std::uint8_t b : values) {
      if (b == VALUE_DRAW) {
        ++report.draws[side];
      } else if (b <= MAX_STORED_MOVES) {
        ++report.wins[side];
        report.longest_win[side] = std::max<int>(report.longest_win[side], b);
      } else if (b != VALUE_NOT_AVAILABLE) {
        ++report.losses[side];
      }
    }
  }
  return table;
}

// Recomputes a value one move deep from the stored bytes alone, this table's own included, so the
// table must already be in the owner's map.
bool TableBuilder::Solver::Consistent(int side, std::uint64_t index) const {
  const std::uint8_t stored = owner.Find(indexing.GetMaterial())->values[side][index];
  Position p;
  indexing.Squares(index, p.sq);
  p.stm = side;
  if (!IsLegal(p)) return stored == VALUE_NOT_AVAILABLE;
  Move moves[160];
  const int n = GenerateLegal(p, moves);
  Result best{0, 0};
  // Being mated is a loss in 0 plies. With no move and no check, best stays a draw.
  if (n == 0 && Attacked(p.sq, p.sq[king[side]], side ^ 1, Occupied(p.sq), kind)) best = {-1, 0};
  for (int i = 0; i < n; ++i) {
    const Move& m = moves[i];
    int sq[MAX_MEN], kinds[MAX_MEN];
    std::copy(p.sq, p.sq + men, sq);
    std::copy(kind, kind + men, kinds);
    sq[m.man] = m.to;
    if (m.captured >= 0) sq[m.captured] = -1;
    if (m.promotion >= 0) kinds[m.man] = m.promotion;
    Result child = LookUp(sq, kinds, side ^ 1);
    Result e;
    Position after;
    std::copy(sq, sq + men, after.sq);
    after.stm = side ^ 1;
    // The opponent answers a double push with en passant when that rates better for it than the
    // stored child.
    if (m.double_push && EnPassantReply(after, m.man, m.from, e) && Rating(e) > Rating(child)) {
      child = e;
    }
    const Result r = Negate(child);
    if (i == 0 || Rating(r) > Rating(best)) best = r;
  }
  const std::uint16_t code =
      best.kind == 0 ? DRAW : static_cast<std::uint16_t>(LEVEL0 + best.plies);
  return ByteOfCode(code) == stored;
}

std::uint64_t TableBuilder::CountInconsistencies(const Material& material) const {
  const Material canonical = Canonical(material);
  const Solved* table = Find(canonical);
  if (table == nullptr) throw std::invalid_argument("no such table built");
  const Solver solver(*this, canonical);
  std::atomic<std::uint64_t> count{0};
  // The arena caps the worker threads at the builder's count; a count of 0 or less leaves the
  // choice to oneTBB.
  tbb::task_arena arena(threads > 0 ? threads : tbb::task_arena::automatic);
  arena.execute([&] {
    for (int side = 0; side < 2; ++side) {
      ForEachChunk(table->indexing.Size(), [&](const tbb::blocked_range<std::uint64_t>& r) {
        // Counts are summed per chunk, so the shared atomic is touched once per chunk.
        std::uint64_t bad = 0;
        for (std::uint64_t i = r.begin(); i != r.end(); ++i) {
          if (!solver.Consistent(side, i)) ++bad;
        }
        count += bad;
      });
    }
  });
  return count.load();
}

TableBuilder::TableBuilder(std::string directory, int threads)
    : directory(std::move(directory)), threads(threads) {}

TableBuilder::~TableBuilder() = default;

const TableBuilder::Solved* TableBuilder::Find(const Material& canonical) const {
  const auto found = solved.find(canonical);
  return found == solved.end() ? nullptr : found->second.get();
}

const std::vector<std::uint8_t>& TableBuilder::Values(const Material& canonical, int side) const {
  const Solved* table = Find(canonical);
  if (table == nullptr) throw std::invalid_argument("no such table built");
  return table->values[side];
}

// Both side files must be present and exact: a matching header, Size value bytes and nothing after
// them. Only longest_win is recovered from the bytes; the report's other counts are not filled. On
// failure nothing is stored, and Build then solves the table.
bool TableBuilder::Load(const Material& canonical, TableReport& report) {
  auto table = std::make_unique<Solved>(canonical);
  for (int side = 0; side < 2; ++side) {
    std::ifstream in(TablePath(directory, canonical, side), std::ios::binary);
    if (!in || !ReadHeader(in, table->indexing, side)) return false;
    std::vector<std::uint8_t>& values = table->values[side];
    values.resize(table->indexing.Size());
    if (!in.read(reinterpret_cast<char*>(values.data()),
                 static_cast<std::streamsize>(values.size())) ||
        in.peek() != std::char_traits<char>::eof()) {
      return false;
    }
    for (std::uint8_t b : values) {
      if (b > 0 && b <= MAX_STORED_MOVES)
        report.longest_win[side] = std::max<int>(report.longest_win[side], b);
    }
  }
  report.loaded = true;
  solved[canonical] = std::move(table);
  return true;
}

void TableBuilder::Write(const Solved& table) const {
  for (int side = 0; side < 2; ++side) {
    const std::string path = TablePath(directory, table.indexing.GetMaterial(), side);
    // The table is written to a .part file and then renamed, so a half-written table never appears
    // under its final name. The access layer also ignores names that do not end in .nbw or .nbb.
    const std::string temporary = path + ".part";
    // The header is zero-initialised, so any byte not set below is written as zero.
    TableFileHeader header{};
    std::memcpy(header.magic, TABLE_FILE_MAGIC, sizeof header.magic);
    for (int c = 0; c < 2; ++c) {
      for (int k = 0; k < MATERIAL_KINDS; ++k)
        header.counts[c][k] = table.indexing.GetMaterial().counts[c][k];
    }
    header.side_to_move = static_cast<std::uint8_t>(side);
    header.layout = static_cast<std::uint8_t>(table.indexing.Layout());
    header.entries = table.indexing.Size();
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(&header), sizeof header);
      out.write(reinterpret_cast<const char*>(table.values[side].data()),
                static_cast<std::streamsize>(table.values[side].size()));
      out.close();
      // close flushes the stream, so a failure of the final write shows in out's state here.
      if (!out) {
        std::remove(temporary.c_str());
        throw std::runtime_error("cannot write '" + temporary + "'");
      }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
      std::remove(temporary.c_str());
      throw std::runtime_error("cannot rename '" + temporary + "' to '" + path + "'");
    }
  }
}

void TableBuilder::Build(const Material& material,
                         const std::function<void(const TableReport&)>& report) {
  const Material canonical = Canonical(material);
  // A table already solved or loaded is skipped. The recursion can reach a shared successor many
  // times but builds it only once.
  if (Find(canonical) != nullptr) return;
  // Materials with fewer than three men are refused, because LookUp values bare kings itself.
  if (!TableIndexing::IsSupported(canonical) || canonical.Men() < 3) {
    throw std::runtime_error("no table layout for " + MaterialName(canonical));
  }
  // Every material a capture or promotion leads to is built first, because LookUp throws when a
  // table it needs is missing.
  for (const Material& next : SuccessorMaterials(canonical)) Build(next, report);

  TableReport r;
  r.material = canonical;
  if (!Load(canonical, r)) {
    const auto start = std::chrono::steady_clock::now();
    tbb::task_arena arena(threads > 0 ? threads : tbb::task_arena::automatic);
    std::unique_ptr<Solved> table;
    // The solver runs inside the arena so that its parallel loops use the builder's thread count.
    arena.execute([&] { table = Solver(*this, canonical).Run(r); });
    Write(*table);
    solved[canonical] = std::move(table);
    // seconds is set only when the table was solved here, not when it was loaded.
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (report) report(r);
}

// Lists every material that one move can lead to: any man captured, any pawn promoted to knight
// through queen (skipped beyond three of a kind), and a promotion that also captures an opposing
// piece. The results are made canonical and deduplicated, and bare kings and unsupported materials
// are dropped.
std::vector<Material> SuccessorMaterials(const Material& canonical) {
  std::vector<Material> next;
  auto add = [&](Material m) {
    m = Canonical(m);
    if (m.Men() >= 3 && TableIndexing::IsSupported(m) &&
        std::find(next.begin(), next.end(), m) == next.end()) {
      next.push_back(m);
    }
  };
  for (int c = 0; c < 2; ++c) {
    for (int k = 0; k < MATERIAL_KINDS; ++k) {
      if (canonical.counts[c][k] == 0) continue;
      Material captured = canonical;
      --captured.counts[c][k];
      add(captured);
      if (k != mkPawn) continue;
      for (int promotion = mkKnight; promotion <= mkQueen; ++promotion) {
        Material promoted = canonical;
        --promoted.counts[c][mkPawn];
        ++promoted.counts[c][promotion];
        if (promoted.counts[c][promotion] > 3) continue;
        add(promoted);
        // A capturing promotion can only take a piece, never a pawn, because no pawn stands on the
        // last rank.
        for (int k2 = mkKnight; k2 < MATERIAL_KINDS; ++k2) {
          if (promoted.counts[c ^ 1][k2] == 0) continue;
          Material both = promoted;
          --both.counts[c ^ 1][k2];
          add(both);
        }
      }
    }
  }
  return next;
}

}  // namespace ZoraxTablebaseBuilder
