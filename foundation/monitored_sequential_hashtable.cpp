/*
 * Empty bodies for the single-worker table base: nothing is aged or counted.
 */
#include "foundation/monitored_sequential_hashtable.h"

MonitoredSequentialHashtable::~MonitoredSequentialHashtable() {}

void MonitoredSequentialHashtable::NewSearch() {}

double MonitoredSequentialHashtable::HitRate() const {
  return 0.0;
}
