// fretlumen-tab: guitar tablature from a standard MIDI file.

#include "tab/TabProgram.h"

#include <iostream>

int main (int argc, char* argv[])
{
    return fretlumen::tab::runTab (std::vector<std::string> (argv + 1, argv + argc), std::cout, std::cerr);
}
