// A read-only list of texts, sorted in ascending byte order without duplicates.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

// Holds a fixed set of texts given once as an initializer list. The constructor sorts them and
// drops duplicates, so Contains can use a binary search. A list of fewer than two entries is
// already in order and is kept as given. Indexing, iteration and Entries all show the sorted
// order, not the order in which the texts were written.
class SortedStringList {
 public:
  using const_iterator = std::vector<std::string>::const_iterator;

  SortedStringList(std::initializer_list<std::string> texts) : entries(texts) {
    if (entries.size() >= 2) {
      std::sort(entries.begin(), entries.end());
      entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
      entries.shrink_to_fit();
    }
  }

  // Binary search for the exact text.
  bool Contains(const std::string& text) const {
    return std::binary_search(entries.begin(), entries.end(), text);
  }

  std::size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
  const std::string& operator[](std::size_t i) const { return entries[i]; }
  const_iterator begin() const { return entries.begin(); }
  const_iterator end() const { return entries.end(); }
  const std::vector<std::string>& Entries() const { return entries; }

 private:
  std::vector<std::string> entries;
};
