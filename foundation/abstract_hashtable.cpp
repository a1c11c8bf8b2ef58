#include "foundation/abstract_hashtable.h"

#include <iostream>

#include "foundation/logfile.h"

AbstractHashtable::~AbstractHashtable() {}

std::uint64_t AbstractHashtable::SizeInBytes() const {
  return NumberOfSlots() * SlotSize();
}

void AbstractHashtable::NewSearch() {}

void WarnMinimumSizeTable(const std::string& name) {
  const std::string text = "WARNING: Failed to allocate enough memory for " + name +
                           ". Allocating a minium size table instead.";
  std::cerr << text << "\n";
  std::cerr.flush();
  LogOnly(text.c_str());
}
