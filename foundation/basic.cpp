#include "foundation/basic.h"
