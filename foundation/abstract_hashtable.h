// Base classes of every hash table of the engine.
//
// The HashtableController creates, sizes and hands out tables only through
// this interface; the status display and the resize command see nothing else.
#pragma once

#include <cstdint>
#include <string>

// A hash table that the HashtableController can create, size and report on.
// Concrete tables choose their slot count from the byte budget given to
// Resize; a Resize that cannot get the memory answers false and leaves the
// table exactly as it was.
class AbstractHashtable {
 public:
  AbstractHashtable() = default;
  AbstractHashtable(const AbstractHashtable&) = delete;
  AbstractHashtable& operator=(const AbstractHashtable&) = delete;

  // Pure, with an empty body that every subclass destructor runs.
  virtual ~AbstractHashtable() = 0;

  // Rebuilds the table for a budget of `bytes`, discarding every entry.
  // Returns false, with the table unchanged, when the memory is not there.
  virtual bool Resize(std::uint64_t bytes) = 0;
  // Empties every slot; the slot count stays.
  virtual void Clear() = 0;
  virtual std::uint64_t NumberOfSlots() const = 0;
  // Slots that hold no entry.
  virtual std::uint64_t NumberOfFreeSlots() const = 0;
  // Bytes per slot.
  virtual std::uint64_t SlotSize() const = 0;
  // Memory of the slot array(s); by default NumberOfSlots() * SlotSize().
  virtual std::uint64_t SizeInBytes() const;
  // Called when a new search starts; tables that age their entries advance
  // their age here. Does nothing by default.
  virtual void NewSearch();
  virtual double HitRate() const = 0;
  // Display name of the table.
  virtual std::string Name() const = 0;
};

// Tells the user that a new table did not get the memory it asked for: the
// warning goes straight to standard error (without the output lock) and,
// through LogOnly, to the log, and the count below goes up. Never fails by
// itself.
void WarnMinimumSizeTable(const std::string& name);
// How many tables have fallen back to their minimum size since the start
// (calls of WarnMinimumSizeTable). Whoever creates tables compares the count
// before and after to learn whether one of them did not get its memory.
std::uint64_t MinimumSizeTableCount();
