/*
 * two() calls nothing, so the mutual use ends: twoAndOne() is 2 + 3 = 5.
 */
#include "two/Two.h"

#include "one/One.h"

int two() { return 2; }

int twoAndOne() { return two() + one(); }
