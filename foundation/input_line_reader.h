// Lines of one input descriptor, read without the C streams: bytes are kept
// until their line is complete, so a half-written line never blocks a
// reader that must not block, and every line carries the moment its end was
// read (the opponent's move is timed from then).
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/os_dependent.h"

struct InputLine {
  std::string text;
  TimePoint received;
};

class InputLineReader {
 public:
  explicit InputLineReader(int descriptor) : descriptor(descriptor) {}

  // The next complete line; at end of input a last line without its line
  // end, then nullopt (also on a read error). `wait` blocks until one of
  // them; without it nothing blocks and nullopt also means "not yet".
  std::optional<InputLine> Take(bool wait);
  // Reads all that the descriptor holds without blocking; true when a
  // complete line or the end of input waits.
  bool Poll();
  // Whether more input can come (the end has not been read).
  bool Open();
  // Forgets the bytes read and the end of input: the descriptor now reads
  // from somewhere else.
  void Reset();

 private:
  // Reads once (blocking or only when the descriptor is ready); false when
  // nothing could be read without blocking.
  bool Fill(bool wait);
  void Append(const char* bytes, std::size_t count, const TimePoint& now);

  const int descriptor;
  // Guards everything below; one thread at a time reads, the lock only
  // orders the hand-over between the main thread and the search monitor.
  std::mutex mutex;
  std::string partial;
  std::deque<InputLine> lines;
  bool ended = false;
};

// The reader of standard input.
InputLineReader& StandardInput();
