#include "search/tagged_message_channel.h"

namespace ZoraxSearch {

TaggedMessageChannel::~TaggedMessageChannel() {
  for (const TaggedMessage& message : TakeAll()) DestroyPayload(message);
}

void TaggedMessageChannel::Send(const TaggedMessage& message) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    queue.push_back(message);
  }
  not_empty.notify_one();
}

TaggedMessage TaggedMessageChannel::Receive() {
  std::unique_lock<std::mutex> lock(mutex);
  not_empty.wait(lock, [this] { return !queue.empty(); });
  TaggedMessage message = queue.front();
  queue.pop_front();
  return message;
}

bool TaggedMessageChannel::TryReceive(TaggedMessage& message) {
  std::lock_guard<std::mutex> lock(mutex);
  if (queue.empty()) return false;
  message = queue.front();
  queue.pop_front();
  return true;
}

std::vector<TaggedMessage> TaggedMessageChannel::TakeAll() {
  std::vector<TaggedMessage> messages;
  TaggedMessage message;
  while (TryReceive(message)) messages.push_back(message);
  return messages;
}

}  // namespace ZoraxSearch
