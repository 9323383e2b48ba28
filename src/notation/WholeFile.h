#pragma once

// Writing a document so that a failure never harms what was at the target:
// the bytes go to a temporary file beside it, which replaces the target only
// once all of them are on disk. Plain C++ on POSIX or Windows, no JUCE.

#include <cstddef>
#include <functional>
#include <string>

namespace fretlumen::tab
{

/** Writes some of `size` bytes to the open file `fd`; returns how many, or -1 with errno set.
    The tests pass one that fails as a full disk does. */
using ByteWriter = std::function<long (int fd, const char* data, std::size_t size)>;

/** Puts `document` at `path` whole, or leaves `path` as it was and no temporary file behind.
    A read-only file, a folder and a file in a folder that takes no new file are refused; a
    replaced file keeps its permissions. A symbolic link stays a link: its target is written, and
    made if it does not exist yet. A file with other hard links is split from them: the others
    keep what they held. Returns "" or one line that names the path and the reason. */
std::string writeWholeFile (const std::string& path, const std::string& document);

/** The same, with the bytes written by `write`. */
std::string writeWholeFile (const std::string& path, const std::string& document, const ByteWriter& write);

} // namespace fretlumen::tab
