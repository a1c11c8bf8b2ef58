// Setting variables: named, typed and bounded tuning values of the search,
// each a single value or a list of a fixed number of values, with their text
// form ("display_settings", the settings file).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/exceptions.h"

namespace OptimizeInterface {

// Abstract base of every setting variable. A variable is created with its
// default (initialized) or without a value (not initialized); every set is
// all or nothing, and failures throw DataTypeException with one of the
// settings texts of ZoraxTexts.
class DataType {
 public:
  class DataTypeException : public ZoraxException {
   public:
    using ZoraxException::ZoraxException;
  };

  // An element count below 1 throws "invalid size".
  DataType(std::string name, std::int32_t element_count, bool initialized);
  virtual ~DataType() = 0;
  DataType(const DataType&) = delete;
  DataType& operator=(const DataType&) = delete;

  // Sets every element from whitespace-separated tokens: first all are
  // parsed, then all are range-checked, then stored; a failure leaves the
  // value and the initialized flag as they were.
  virtual void SetFromString(const std::string& text) = 0;
  // The elements' texts separated by single blanks; throws "not initialized".
  virtual std::string ToString() const = 0;
  // "boolean" or "integer".
  virtual std::string TypeName() const = 0;
  virtual std::string MinimumAsString() const = 0;
  virtual std::string MaximumAsString() const = 0;

  // Replaces tokens with the words of text (separated by runs of blanks,
  // tabs, carriage returns and line feeds); a word count other than the
  // element count throws "invalid size".
  void SplitValues(const std::string& text, std::vector<std::string>& tokens) const;
  // "<name> : <type>[<count>] {<minimum>..<maximum>}".
  std::string Describe() const;

  const std::string& Name() const { return name; }
  std::int32_t ElementCount() const { return element_count; }
  bool IsInitialized() const { return initialized; }

 protected:
  void MarkInitialized() { initialized = true; }
  // Throws "not initialized" or "index out of bounds" unless element index
  // may be read.
  void CheckReadable(std::int32_t index) const;
  // Throws "invalid size" unless count equals the element count.
  void CheckCount(std::size_t count) const;

 private:
  const std::string name;
  const std::int32_t element_count;
  bool initialized;
};

}  // namespace OptimizeInterface
