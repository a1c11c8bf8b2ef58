// Base of the hash tables that belong to a single search worker.
#pragma once

#include "foundation/abstract_hashtable.h"

// Base of the tables that one search worker uses alone. Such a table ages
// nothing and counts no probes.
class MonitoredSequentialHashtable : public AbstractHashtable {
 public:
  // Pure again, so that the class stays abstract; the body is empty.
  ~MonitoredSequentialHashtable() override = 0;

  void NewSearch() override;
  // Always 0.0: no probes are counted.
  double HitRate() const override;
};
