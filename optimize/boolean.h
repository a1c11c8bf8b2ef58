// A boolean setting variable: one bool or a list of a fixed number of bools,
// written "true" and "false", bounded by false..true.
#pragma once

#include <vector>

#include "optimize/data_type.h"

namespace OptimizeInterface {

class Boolean : public DataType {
 public:
  // Not initialized.
  Boolean(std::string name, std::int32_t element_count);
  // A single value, initialized with the default.
  Boolean(bool default_value, std::string name);

  void SetFromString(const std::string& text) override;
  std::string ToString() const override;
  std::string TypeName() const override;
  std::string MinimumAsString() const override;
  std::string MaximumAsString() const override;

  // "true" or "false" exactly; any other token throws
  // "could not parse boolean: <token>".
  static bool ParseBoolean(const std::string& token);

  // A single value; a list variable throws "invalid size".
  void Set(bool value);
  // As many values as elements, else "invalid size".
  void Set(const std::vector<bool>& values);
  bool Get(std::int32_t index) const;

 private:
  // element_count entries; meaningful once initialized.
  std::vector<bool> value;
};

}  // namespace OptimizeInterface
