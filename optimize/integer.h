// An integer setting variable: one 32-bit int or a list of a fixed number of
// them, every element within the same inclusive bounds.
#pragma once

#include <cstdint>
#include <vector>

#include "optimize/data_type.h"

namespace OptimizeInterface {

class Integer : public DataType {
 public:
  // Not initialized. Nothing checks that minimum <= maximum.
  Integer(std::string name, std::int32_t minimum, std::int32_t maximum, std::int32_t element_count);
  // A single value, initialized with the default; a default outside the
  // bounds throws "value out of bounds".
  Integer(std::int32_t default_value, std::string name, std::int32_t minimum, std::int32_t maximum);

  void SetFromString(const std::string& text) override;
  std::string ToString() const override;
  std::string TypeName() const override;
  std::string MinimumAsString() const override;
  std::string MaximumAsString() const override;

  // StringToInt of the token; a token it rejects throws
  // "could not parse integer: <token>".
  static std::int32_t ParseInteger(const std::string& token);
  // Throws "value out of bounds" unless minimum <= value <= maximum.
  void CheckRange(std::int32_t value) const;

  // A single value; a list variable throws "invalid size".
  void Set(std::int32_t value);
  // As many values as elements, else "invalid size"; every value is
  // range-checked before any is stored.
  void Set(const std::vector<std::int32_t>& values);
  std::int32_t Get(std::int32_t index) const;

 private:
  // element_count entries; meaningful once initialized.
  std::vector<std::int32_t> value;
  const std::int32_t minimum;
  const std::int32_t maximum;
};

}  // namespace OptimizeInterface
