#pragma once

// Debian's openttd-openmsx package, real music for the tab program's tests
// (scripts/install-deps.sh test installs it).

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fretlumen::tab::test
{

inline const std::filesystem::path openMsxFolder = "/usr/share/games/openttd/baseset/openmsx";

/** Every MIDI file of the package, sorted; none when it is not installed. */
inline std::vector<std::filesystem::path> openMsxFiles()
{
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory (openMsxFolder))
        for (const auto& entry : std::filesystem::directory_iterator (openMsxFolder))
            if (entry.path().extension() == ".mid")
                files.push_back (entry.path());
    std::sort (files.begin(), files.end());
    return files;
}

} // namespace fretlumen::tab::test
