#include "foundation/thread_names.h"

#include <cstdio>
#include <map>
#include <mutex>

const std::string& CurrentThreadName(std::thread::id id) {
  // Entries are never removed or replaced, and a map keeps its elements in
  // place, so the returned references stay valid.
  static std::mutex names_mutex;  // guards names; a leaf lock
  static std::map<std::thread::id, std::string> names;
  std::lock_guard<std::mutex> lock(names_mutex);
  std::string& name = names[id];
  if (name.empty()) {
    char text[32];
    std::snprintf(text, sizeof text, "thread #%lu", static_cast<unsigned long>(names.size()));
    name = text;
  }
  return name;
}

const std::string& CurrentThreadName() {
  return CurrentThreadName(std::this_thread::get_id());
}
