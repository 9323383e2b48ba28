#include "notation/WholeFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace fretlumen::tab
{

namespace
{
// What a new file gets before the umask, as the shell's redirection gives it.
constexpr mode_t newFileMode = 0666;

std::string failure (const std::string& path, int error)
{
    return "cannot write '" + path + "': " + std::strerror (error);
}

#ifdef _WIN32
// Windows: paths may end folders with either slash, a file's only permission is the
// read-only flag (a read-only target is refused, so nothing is left to keep), _commit
// puts a file on disk, and a rename replaces an existing file only when asked to.
constexpr const char* folderSeparators = "/\\";

std::string resolved (const std::string& path)
{
    std::vector<char> full (_MAX_PATH + 1);
    return ::_fullpath (full.data(), path.c_str(), full.size()) != nullptr ? std::string (full.data()) : path;
}

int keepMode (int, mode_t)
{
    return 0;
}

int syncToDisk (int fd)
{
    return ::_commit (fd);
}

int replaceFile (const std::string& from, const std::string& to)
{
    if (::MoveFileExA (from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    errno = EACCES;
    return -1;
}
#else
constexpr const char* folderSeparators = "/";

/** The file a path names once symbolic links are followed, so that a link stays a link and its
    target is what gets replaced; the path itself when it does not exist yet. */
std::string resolved (const std::string& path)
{
    std::vector<char> real (PATH_MAX + 1);
    return ::realpath (path.c_str(), real.data()) != nullptr ? std::string (real.data()) : path;
}

int keepMode (int fd, mode_t mode)
{
    return ::fchmod (fd, mode);
}

int syncToDisk (int fd)
{
    return ::fsync (fd);
}

int replaceFile (const std::string& from, const std::string& to)
{
    return ::rename (from.c_str(), to.c_str());
}
#endif

/** The temporary file's name pattern: hidden, in the target's folder, so that the rename stays on
    one file system. */
std::string temporaryPattern (const std::string& target)
{
    const auto slash = target.find_last_of (folderSeparators);
    const std::string folder = slash == std::string::npos ? std::string() : target.substr (0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr (slash + 1);
    return folder + "." + name + ".XXXXXX";
}

mode_t currentUmask()
{
    const mode_t mask = ::umask (0);
    ::umask (mask);
    return mask;
}
} // namespace

std::string writeWholeFile (const std::string& path, const std::string& document)
{
    return writeWholeFile (path, document,
                           [] (int fd, const char* data, std::size_t size) { return (long)::write (fd, data, size); });
}

std::string writeWholeFile (const std::string& path, const std::string& document, const ByteWriter& write)
{
    const std::string target = resolved (path);

    // What is there decides what may replace it: nothing, or a plain file we may write.
    struct stat existing
    {
    };
    const bool exists = ::stat (target.c_str(), &existing) == 0;
    if (exists && S_ISDIR (existing.st_mode))
        return "cannot write '" + path + "': it is a folder";
    if (exists && !S_ISREG (existing.st_mode))
        return "cannot write '" + path + "': it is not a regular file";
    // A file nobody may write stays, even for a user (root) whom the system would let through.
    static constexpr mode_t anyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
    if (exists && (existing.st_mode & anyWrite) == 0)
        return failure (path, EACCES);
    if (exists && ::access (target.c_str(), W_OK) != 0)
        return failure (path, errno);

    std::string temporary = temporaryPattern (target);
    const int fd = ::mkstemp (temporary.data());
    if (fd < 0)
        return failure (path, errno);

    int error = 0;
    for (std::size_t done = 0; error == 0 && done < document.size();)
    {
        const long written = write (fd, document.data() + done, document.size() - done);
        if (written > 0)
            done += (std::size_t)written;
        else if (written == 0 || errno != EINTR)
            error = written == 0 ? ENOSPC : errno;
    }

    const mode_t mode = exists ? existing.st_mode & 07777 : newFileMode & ~currentUmask();
    if (error == 0 && keepMode (fd, mode) != 0)
        error = errno;
    if (error == 0 && syncToDisk (fd) != 0)
        error = errno;
    if (::close (fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && replaceFile (temporary, target) != 0)
        error = errno;

    if (error != 0)
    {
        ::unlink (temporary.c_str());
        return failure (path, error);
    }
    return {};
}

} // namespace fretlumen::tab
