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

// Write permission for anyone at all.
constexpr mode_t anyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

std::string failure (const std::string& path, int error)
{
    return "cannot write '" + path + "': " + std::strerror (error);
}

#ifdef _WIN32
// Windows ends folders with either slash.
constexpr const char* folderSeparators = "/\\";
#else
constexpr const char* folderSeparators = "/";
#endif

/** The folder a path names its file in, with the separator: "" for a bare name. */
std::string folderPart (const std::string& path)
{
    const auto slash = path.find_last_of (folderSeparators);
    return slash == std::string::npos ? std::string() : path.substr (0, slash + 1);
}

/** The same as a folder's own name, for messages. */
std::string folderName (const std::string& path)
{
    const std::string folder = folderPart (path);
    if (folder.empty())
        return ".";
    return folder.size() == 1 ? folder : folder.substr (0, folder.size() - 1);
}

#ifdef _WIN32
// Windows: a file's only permission is the read-only flag (a read-only target is refused,
// so nothing is left to keep), _commit puts a file on disk, and a rename replaces an
// existing file only when asked to.
std::string resolved (const std::string& path, int&)
{
    std::vector<char> full (_MAX_PATH + 1);
    return ::_fullpath (full.data(), path.c_str(), full.size()) != nullptr ? std::string (full.data()) : path;
}

// Windows lets anyone with the right to write into a folder do so whatever its read-only flag.
bool folderRefuses (const std::string&)
{
    return false;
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
// As many links in a row as Linux follows before it calls the chain a loop.
constexpr int mostLinksInARow = 40;

/** The file a path names once the symbolic links it ends in are followed, so that a link stays a
    link and its target, made if it does not exist yet, is what gets written. Links in the folders
    of the path need no following: the rename goes through them as any path lookup does.
    Returns "" with `error` set for a chain that does not end or a link that cannot be read. */
std::string resolved (const std::string& path, int& error)
{
    std::string current = path;
    for (int links = 0; links <= mostLinksInARow; ++links)
    {
        struct stat info
        {
        };
        if (::lstat (current.c_str(), &info) != 0 || !S_ISLNK (info.st_mode))
            return current;

        std::vector<char> target (PATH_MAX + 1);
        const auto length = ::readlink (current.c_str(), target.data(), target.size());
        if (length < 0 || (std::size_t)length >= target.size())
        {
            error = length < 0 ? errno : ENAMETOOLONG;
            return {};
        }
        // A relative target is relative to the folder that holds the link.
        const std::string next (target.data(), (std::size_t)length);
        current = !next.empty() && next.front() == '/' ? next : folderPart (current) + next;
    }
    error = ELOOP;
    return {};
}

/** Whether a folder that exists takes no new file: nobody may write it (refused even for a user,
    root, whom the system would let through, as a read-only file is), or we may not. */
bool folderRefuses (const std::string& folder)
{
    struct stat info
    {
    };
    if (::stat (folder.c_str(), &info) != 0)
        return false;
    return (info.st_mode & anyWrite) == 0 || (::access (folder.c_str(), W_OK) != 0 && errno == EACCES);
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
    const std::string folder = folderPart (target);
    return folder + "." + target.substr (folder.size()) + ".XXXXXX";
}

/** A folder that takes no temporary file is the cause, not the file, which may well be writable. */
std::string folderFailure (const std::string& path, const std::string& target, bool exists)
{
    return "cannot write '" + path + "': the folder '" + folderName (target) + "' is not writable" +
           (exists ? "; the file is unchanged" : "");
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
    int linkError = 0;
    const std::string target = resolved (path, linkError);
    if (target.empty())
        return failure (path, linkError);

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
    if (exists && (existing.st_mode & anyWrite) == 0)
        return failure (path, EACCES);
    if (exists && ::access (target.c_str(), W_OK) != 0)
        return failure (path, errno);

    if (folderRefuses (folderName (target)))
        return folderFailure (path, target, exists);
    std::string temporary = temporaryPattern (target);
    const int fd = ::mkstemp (temporary.data());
    if (fd < 0 && errno == EACCES)
        return folderFailure (path, target, exists);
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
