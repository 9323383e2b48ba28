/*
 * Adds 1 to two(), giving 3; Two.cpp calls back into one().
 */
#include "one/One.h"

#include "two/Two.h"

int one() { return two() + 1; }
