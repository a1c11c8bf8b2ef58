// The line reader on a pipe: half-written lines wait without blocking, bytes
// are neither lost nor lines split or merged however the writes cut them, a
// last line without its line end counts at the end of input, and every line
// carries the moment its end was read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/input_line_reader.h"

namespace {

class Pipe {
 public:
  Pipe() {
    int fds[2];
    if (pipe(fds) == 0) {
      read_end = fds[0];
      write_end = fds[1];
    }
  }
  ~Pipe() {
    CloseWriteEnd();
    if (read_end >= 0) close(read_end);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  void Write(const std::string& text) {
    ASSERT_EQ(write(write_end, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void CloseWriteEnd() {
    if (write_end >= 0) close(write_end);
    write_end = -1;
  }

  int read_end = -1;
  int write_end = -1;
};

// Everything the reader hands out without waiting, as texts.
std::vector<std::string> TakeWaiting(InputLineReader& reader) {
  std::vector<std::string> lines;
  while (std::optional<InputLine> line = reader.Take(false)) lines.push_back(line->text);
  return lines;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(InputLineReader, HalfLinesWaitAndWholeLinesComeOutAsWritten) {
  // The writes of each case, then the lines that must come out of them.
  const struct {
    std::vector<std::string> writes;
    Lines lines;
  } cases[] = {
      {{"ping 5"}, {}},
      {{"ping", " 5", "\n"}, {"ping 5"}},
      {{"new\ngo\nping"}, {"new", "go"}},
      {{"usermove e2e4\r\n", "\n"}, {"usermove e2e4\r", ""}},
      {{"a\n", "b", "c\nd", "\n"}, {"a", "bc", "d"}},
      {{std::string(5000, 'x') + "\n"}, {std::string(5000, 'x')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.writes));
    Pipe pipe;
    InputLineReader reader(pipe.read_end);
    Lines lines;
    for (const std::string& text : c.writes) {
      pipe.Write(text);
      for (const std::string& line : TakeWaiting(reader)) lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines);
    // More input can come; nothing blocked.
    EXPECT_TRUE(reader.Open());
    EXPECT_EQ(reader.Poll(), false);
  }
}

TEST(InputLineReader, TheEndOfInputEndsALastLineThenReadsAsNothing) {
  Pipe pipe;
  InputLineReader reader(pipe.read_end);
  pipe.Write("force\nquit");
  EXPECT_EQ(TakeWaiting(reader), Lines{"force"});
  pipe.CloseWriteEnd();
  EXPECT_TRUE(reader.Poll());
  EXPECT_FALSE(reader.Open());
  std::optional<InputLine> last = reader.Take(true);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->text, "quit");
  EXPECT_FALSE(reader.Take(true));
  EXPECT_FALSE(reader.Take(false));
  // A reset reader reads its descriptor afresh.
  reader.Reset();
  EXPECT_TRUE(reader.Open());
}

TEST(InputLineReader, ALineCarriesTheMomentItsEndWasRead) {
  Pipe pipe;
  InputLineReader reader(pipe.read_end);
  pipe.Write("usermove e7e5\nping");
  const TimePoint before = TimePoint::Now();
  ASSERT_TRUE(reader.Poll());
  const TimePoint read = TimePoint::Now();
  pipe.Write(" 1\n");
  ASSERT_TRUE(reader.Poll());
  const TimePoint after = TimePoint::Now();
  // Taken later, each still says when its end came in.
  const InputLine move = *reader.Take(false);
  const InputLine ping = *reader.Take(false);
  EXPECT_EQ(move.text, "usermove e7e5");
  EXPECT_TRUE(move.received.set);
  EXPECT_GE(move.received.nanoseconds, before.nanoseconds);
  EXPECT_LE(move.received.nanoseconds, read.nanoseconds);
  EXPECT_EQ(ping.text, "ping 1");
  EXPECT_GE(ping.received.nanoseconds, read.nanoseconds);
  EXPECT_LE(ping.received.nanoseconds, after.nanoseconds);
}
