#include "foundation/input_line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {
constexpr std::size_t CHUNK_BYTES = 4096;
}  // namespace

std::optional<InputLine> InputLineReader::Take(bool wait) {
  std::lock_guard<std::mutex> lock(mutex);
  for (;;) {
    if (!lines.empty()) {
      InputLine line = std::move(lines.front());
      lines.pop_front();
      return line;
    }
    if (ended || !Fill(wait)) return std::nullopt;
  }
}

bool InputLineReader::Poll() {
  std::lock_guard<std::mutex> lock(mutex);
  // Everything that waits, also behind lines not yet taken: each line is
  // stamped when it arrives, not when its turn comes.
  while (!ended && Fill(false)) {
  }
  return !lines.empty() || ended;
}

bool InputLineReader::Open() {
  std::lock_guard<std::mutex> lock(mutex);
  return !ended;
}

void InputLineReader::Reset() {
  std::lock_guard<std::mutex> lock(mutex);
  partial.clear();
  lines.clear();
  ended = false;
}

bool InputLineReader::Fill(bool wait) {
  if (!wait) {
    pollfd ready{descriptor, POLLIN, 0};
    const int answer = poll(&ready, 1, 0);
    if (answer == 0 || (answer < 0 && errno == EINTR)) return false;
    // A descriptor that cannot be polled reads as the end of input below.
  }
  char chunk[CHUNK_BYTES];
  ssize_t count;
  do {
    count = read(descriptor, chunk, sizeof chunk);
  } while (count < 0 && errno == EINTR);
  const TimePoint now = TimePoint::Now();
  if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
  if (count <= 0) {
    // End of input or a read error: a last line without its line end still counts.
    ended = true;
    if (!partial.empty()) lines.push_back({std::move(partial), now});
    partial.clear();
    return true;
  }
  Append(chunk, static_cast<std::size_t>(count), now);
  return true;
}

void InputLineReader::Append(const char* bytes, std::size_t count, const TimePoint& now) {
  const char* end = bytes + count;
  for (const char* at = bytes; at < end;) {
    const char* line_end = std::find(at, end, '\n');
    partial.append(at, line_end);
    if (line_end == end) break;
    lines.push_back({std::move(partial), now});
    partial.clear();
    at = line_end + 1;
  }
}

InputLineReader& StandardInput() {
  static InputLineReader reader(0);
  return reader;
}
