/*
 * Declares two() for One.cpp; twoAndOne() is not declared here.
 */
#pragma once

int two();
