// Moves as text (SAN, long algebraic, coordinate notation and the search's
// log text) and the character tests and conversions between squares and
// their names.
//
// The move handed to a text function must be a legal move of the position as
// the generator writes it: the texts rely on its captured type, promotion
// type and check bits. Nothing here changes the position; check signs are
// found by making the move on a private copy.
#pragma once

#include <cstdint>
#include <string>

#include "board/board.h"
#include "board/move.h"

// 1 SAN, 2 long algebraic, any other value coordinate notation.
using NotationStyle = std::int32_t;
inline constexpr NotationStyle NOTATION_SAN = 1;
inline constexpr NotationStyle NOTATION_LONG_ALGEBRAIC = 2;
inline constexpr NotationStyle NOTATION_COORDINATE = 3;

// The process-wide style (SAN), created on first use; nothing changes it.
NotationStyle& DefaultNotationStyle();

// Character tests and conversions; letters are tested upper-cased.
bool IsFileLetter(char c);
bool IsRankDigit(char c);
int FileFromLetter(char c);  // a..h or A..H -> 0..7
int RankFromDigit(char c);   // 1..8 -> 0..7
Square SquareFromText(char file_letter, char rank_digit);
char FileLetter(int file);  // 0..7 -> a..h
char RankDigit(int rank);   // 0..7 -> 1..8
std::string SquareName(Square square);

// The move in the style: SAN, long algebraic or coordinate text.
std::string MoveToText(const BOARD& board, Move move, NotationStyle style);
std::string MoveToSAN(const BOARD& board, Move move);
// Pe2-e4, Ng1xf3, Pe7-e8=Q+; castling as O-O or O-O-O.
std::string MoveToLongAlgebraic(const BOARD& board, Move move);
// e2e4, e7e8 (queen), e7e8N; castling as the king's move.
std::string MoveToCoordinateText(Move move);
// Position-free text for logs: "<null-move>", O-O, e2-e4, Ng5xf7+ ("+" for
// any check bit, never "#").
std::string MoveToLongText(Move move);

// false when the move is no castling; otherwise "O-O" or "O-O-O" with the
// check sign is written to text.
bool CastlingMoveText(const BOARD& board, Move move, std::string& text);

// Whether the side to move after the move has no legal move (mate when the
// move carries a check bit).
bool GivesMate(const BOARD& board, Move move);
