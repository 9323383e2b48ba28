/*
 * Declares one() for Two.cpp, whose two() One.cpp calls in turn.
 */
#pragma once

int one();
