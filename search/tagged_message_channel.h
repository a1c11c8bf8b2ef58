// A one-way channel of tagged messages: a mutex, a condition variable and a
// queue. Many threads may send; one receives. An empty queue is watched for a
// moment (yielding the processor between looks) before the receiver sleeps:
// the search's requests and replies follow each other within microseconds,
// and waking a sleeping thread costs a system call on each side and the
// scheduler's delay.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "search/messages.h"

namespace ZoraxSearch {

class TaggedMessageChannel {
 public:
  TaggedMessageChannel() = default;
  // Frees the payloads of the messages never taken.
  ~TaggedMessageChannel();
  TaggedMessageChannel(const TaggedMessageChannel&) = delete;
  TaggedMessageChannel& operator=(const TaggedMessageChannel&) = delete;

  // Appends at the back and wakes the receiver.
  void Send(const TaggedMessage& message);
  // Posts a new heap payload under the id.
  template <typename Payload>
  void Post(std::uint32_t id, Payload* payload) {
    Send(TaggedMessage{id, payload});
  }
  // Blocks while the queue is empty, then takes the front message; the
  // caller owns its payload.
  TaggedMessage Receive();
  // Takes the front message when there is one.
  bool TryReceive(TaggedMessage& message);
  // Takes every message queued now, in order.
  std::vector<TaggedMessage> TakeAll();

 private:
  // Guards queue; never held together with another lock.
  std::mutex mutex;
  std::condition_variable not_empty;
  std::deque<TaggedMessage> queue;
  // queue.size(), written under the mutex; read without it only as the
  // watching receiver's hint (the queue itself is read under the mutex).
  std::atomic<std::size_t> length{0};
};

}  // namespace ZoraxSearch
