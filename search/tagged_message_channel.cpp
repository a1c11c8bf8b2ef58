/*
 * A mutex-guarded FIFO of tagged messages between threads: Send appends and wakes one waiting
 * receiver, Receive blocks until a message arrives, and TryReceive and TakeAll take without
 * waiting. The atomic length mirrors the queue size so that a receiver can watch it without the
 * lock.
 */
#include "search/tagged_message_channel.h"

#include <chrono>
#include <thread>

namespace ZoraxSearch {

TaggedMessageChannel::~TaggedMessageChannel() {
  // Payloads of messages never received are destroyed here.
  for (const TaggedMessage& message : TakeAll()) DestroyPayload(message);
}

void TaggedMessageChannel::Send(const TaggedMessage& message) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    queue.push_back(message);
    length.store(queue.size(), std::memory_order_relaxed);
  }
  not_empty.notify_one();
}

namespace {

// How long a receiver watches an empty queue before it sleeps.
constexpr std::chrono::microseconds WATCH_TIME{100};

}  // namespace

TaggedMessage TaggedMessageChannel::Receive() {
  if (length.load(std::memory_order_relaxed) == 0) {
    const auto until = std::chrono::steady_clock::now() + WATCH_TIME;
    // Watches for up to 100 microseconds with yields before sleeping, so a message sent soon is
    // taken without a condition-variable wait; length is only a hint.
    while (length.load(std::memory_order_relaxed) == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::yield();
  }
  std::unique_lock<std::mutex> lock(mutex);
  // The predicate checks the queue itself, which covers spurious wake-ups and a stale length.
  not_empty.wait(lock, [this] { return !queue.empty(); });
  TaggedMessage message = queue.front();
  queue.pop_front();
  length.store(queue.size(), std::memory_order_relaxed);
  return message;
}

bool TaggedMessageChannel::TryReceive(TaggedMessage& message) {
  std::lock_guard<std::mutex> lock(mutex);
  if (queue.empty()) return false;
  message = queue.front();
  queue.pop_front();
  length.store(queue.size(), std::memory_order_relaxed);
  return true;
}

std::vector<TaggedMessage> TaggedMessageChannel::TakeAll() {
  std::vector<TaggedMessage> messages;
  TaggedMessage message;
  while (TryReceive(message)) messages.push_back(message);
  return messages;
}

}  // namespace ZoraxSearch
