/*
 * Runs writeWholeFile on real files in a temporary folder and checks both the text it returns,
 * which is empty on success and an exact error message otherwise, and what is on disk afterwards.
 * Tests arrange files, links or permissions inside a Folder, make the call, then read back
 * contents, mode bits and the list of names. The list matters as much as the contents, since a
 * forgotten temporary file appears there. Tests that need symbolic links, hard links or a folder
 * locked by its mode are built only off Windows.
 */
#include "notation/WholeFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32
#include <process.h>
#endif

namespace fretlumen::tab
{
namespace
{
namespace fs = std::filesystem;

/** A folder of its own, removed with everything in it. */
struct Folder
{
    // Empty until a folder has been made, which is what keeps the Windows loop in the constructor
    // going.
    fs::path path;

    Folder()
    {
#ifdef _WIN32
        // Windows' C runtime has no mkdtemp.
        for (int i = 0; path.empty(); ++i)
        {
            // The process id keeps test programs running side by side apart, and the counter steps
            // past names already taken. create_directory returns false for a folder that exists,
            // so path is set only to one made here.
            const auto name = "fretlumen-whole-" + std::to_string (::_getpid()) + "-" + std::to_string (i);
            if (fs::create_directory (fs::temp_directory_path() / name))
                path = fs::temp_directory_path() / name;
        }
#else
        // mkdtemp writes the final name over the six X's, so it needs a modifiable buffer and not
        // a string literal.
        std::string pattern = (fs::temp_directory_path() / "fretlumen-whole-XXXXXX").string();
        path = ::mkdtemp (pattern.data());
#endif
    }

    ~Folder()
    {
        // Windows removes no read-only file, and no file leaves a folder we may not write.
        // (A link that leads nowhere has no permissions to change.)
        std::error_code ignored;
        // The overload with an error code reports failure without throwing; an exception leaving a
        // destructor would end the whole test program. Giving a locked subfolder its owner's write
        // bit back is what lets remove_all empty it.
        for (const auto& entry : fs::directory_iterator (path))
            fs::permissions (entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
        fs::remove_all (path);
    }

    std::string file (const std::string& name, const std::string& text) const
    {
        // The unnamed stream is closed at the end of this statement, so the text has reached the
        // file before its path is returned.
        std::ofstream (path / name) << text;
        return (path / name).string();
    }

    /** Every name in the folder, sorted and joined: temporary files show up here. */
    std::string names() const
    {
        return namesIn (path);
    }

    // Takes the folder as an argument so that subfolders can be listed too. It does not descend: a
    // subfolder counts as one name.
    static std::string namesIn (const fs::path& folder)
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator (folder))
            found.push_back (entry.path().filename().string());
        // A directory iterator promises no order, so without sorting the joined string could not
        // be compared with a literal.
        std::sort (found.begin(), found.end());
        std::string joined;
        for (const auto& name : found)
            joined += (joined.empty() ? "" : " ") + name;
        return joined;
    }
};

std::string contents (const std::string& path)
{
    // A file that cannot be opened reads as an empty string, not as an error.
    std::ifstream file (path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Follows links, so for a link this is the mode of its target. The structure starts zeroed, and a
// failed stat therefore gives 0 and not leftover memory.
mode_t modeOf (const std::string& path)
{
    struct stat info
    {
    };
    ::stat (path.c_str(), &info);
    // Drops the file type bits and keeps the permissions: 0100640 becomes 0640.
    return info.st_mode & 07777;
}

TEST (WholeFile, writesANewFileAndReplacesAnOldOneKeepingItsPermissions)
{
    const Folder folder;
    const std::string fresh = (folder.path / "new.txt").string();
    ASSERT_EQ (writeWholeFile (fresh, "tab\n"), "");
    EXPECT_EQ (contents (fresh), "tab\n");
    // The mask can only be read by setting another, so it is zeroed for a moment and put back at
    // once.
    const mode_t mask = ::umask (0);
    ::umask (mask);
    // A new file gets what an ordinary open would give it: with a mask of 022, 0666 becomes 0644.
    EXPECT_EQ (modeOf (fresh), 0666 & ~mask);

    // Longer than the text that replaces it, so writing over it without cutting it short would
    // leave a visible tail.
    const std::string old = folder.file ("old.txt", "a longer old text\n");
    ::chmod (old.c_str(), 0640); // (Windows keeps only whether a file is writable)
    const auto mode = modeOf (old);
    ASSERT_EQ (writeWholeFile (old, "new\n"), "");
    EXPECT_EQ (contents (old), "new\n");
    EXPECT_EQ (modeOf (old), mode);
    EXPECT_EQ (folder.names(), "new.txt old.txt");
}

// MinGW's std::filesystem makes no symbolic links, and the Windows build follows none.
#ifndef _WIN32
TEST (WholeFile, writesThroughLinksAndKeepsThemLinksEvenWhenTheirTargetIsMissing)
{
    const Folder folder;
    const std::string real = folder.file ("real.txt", "old\n");
    // Stores the target exactly as given, without asking whether it exists, and returns the path
    // of the link itself.
    const auto linkTo = [&folder] (const std::string& name, const std::string& target)
    {
        fs::create_symlink (target, folder.path / name);
        return (folder.path / name).string();
    };
    // Must exist before the table below is built, since building it already creates a link inside
    // this folder.
    fs::create_directory (folder.path / "sub");

    const struct
    {
        std::string link, target;
    } cases[]{
        { linkTo ("existing.txt", real), real },
        // A relative target is found from the link's folder, not from ours.
        { linkTo ("sub/dangling.txt", "../made.txt"), (folder.path / "made.txt").string() },
        { linkTo ("chain.txt", "sub/next.txt"), (folder.path / "sub" / "last.txt").string() },
    };
    linkTo ("sub/next.txt", "last.txt");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.link);
        ASSERT_EQ (writeWholeFile (c.link, "new\n"), "");
        EXPECT_TRUE (fs::is_symlink (c.link));
        EXPECT_EQ (contents (c.target), "new\n");
        // Only the owner's bits are compared, because those for group and others depend on the
        // mask.
        EXPECT_EQ (modeOf (c.target) & 0600, 0600u);
    }
    EXPECT_EQ (folder.names(), "chain.txt existing.txt made.txt real.txt sub");
    EXPECT_EQ (Folder::namesIn (folder.path / "sub"), "dangling.txt last.txt next.txt");

    // A link to itself never reaches a target, so following it must end in an error and not run
    // on.
    const std::string loop = linkTo ("loop.txt", "loop.txt");
    EXPECT_EQ (writeWholeFile (loop, "new\n"), "cannot write '" + loop + "': Too many levels of symbolic links");
    EXPECT_TRUE (fs::is_symlink (loop));
}

TEST (WholeFile, aFolderThatTakesNoNewFileIsNamedAsTheCauseAndTheFileStaysAsItWas)
{
    const Folder folder;
    fs::create_directory (folder.path / "locked");
    const std::string old = (folder.path / "locked" / "tab.txt").string();
    // Written before the folder loses its write bits. The file itself stays writable, so the
    // refusal can only come from the folder.
    std::ofstream (old) << "the old tab\n";
    const std::string fresh = (folder.path / "locked" / "new.txt").string();
    const std::string locked = (folder.path / "locked").string();
    ::chmod (locked.c_str(), 0555);

    EXPECT_EQ (writeWholeFile (old, "new\n"),
               "cannot write '" + old + "': the folder '" + locked + "' is not writable; the file is unchanged");
    // There was no file before, so this message lacks the ending about an unchanged one.
    EXPECT_EQ (writeWholeFile (fresh, "new\n"),
               "cannot write '" + fresh + "': the folder '" + locked + "' is not writable");
    EXPECT_EQ (contents (old), "the old tab\n");
    EXPECT_EQ (Folder::namesIn (locked), "tab.txt");
}

TEST (WholeFile, aFileWithOtherHardLinksIsSplitFromThemAndTheyKeepTheOldText)
{
    const Folder folder;
    const std::string written = folder.file ("tab.txt", "the old tab\n");
    const std::string other = (folder.path / "other.txt").string();
    fs::create_hard_link (written, other);

    ASSERT_EQ (writeWholeFile (written, "new\n"), "");
    EXPECT_EQ (contents (written), "new\n");
    EXPECT_EQ (contents (other), "the old tab\n");
    // Both names shared one file before the write; a count of 1 shows that the written name now
    // has a file to itself.
    EXPECT_EQ (fs::hard_link_count (written), 1u);
}
#endif

TEST (WholeFile, refusesTargetsItMustNotReplaceAndLeavesThemAsTheyWere)
{
    const Folder folder;
    const std::string readOnly = folder.file ("keep.txt", "keep me\n");
    ::chmod (readOnly.c_str(), 0444);
    const std::string empty = (folder.path / "emptydir").string();
    fs::create_directory (empty);
    const std::string nowhere = (folder.path / "missing" / "out.txt").string();

    const struct
    {
        std::string path, error;
    } cases[]{
        { readOnly, "cannot write '" + readOnly + "': Permission denied" },
        { empty, "cannot write '" + empty + "': it is a folder" },
        { nowhere, "cannot write '" + nowhere + "': No such file or directory" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (writeWholeFile (c.path, "new\n"), c.error);

    EXPECT_EQ (contents (readOnly), "keep me\n");
    EXPECT_EQ (modeOf (readOnly), 0444u);
    EXPECT_TRUE (fs::is_directory (empty) && fs::is_empty (empty));
    // The folder missing from the third path was not created along the way.
    EXPECT_EQ (folder.names(), "emptydir keep.txt");
}

TEST (WholeFile, aDiskThatFillsUpHalfwayLeavesTheOldFileAndNoTemporaryOne)
{
    const Folder folder;
    const std::string old = folder.file ("tab.txt", "the old tab\n");
    // The writer below takes half in its first call, so 50000 bytes are already written when the
    // second call fails.
    const std::string document (100000, 'x');

    // The first write goes through in part, the next finds the disk full.
    int calls = 0;
    // Keeps to the contract of the system's write: the number of bytes taken, which may be fewer
    // than offered, or -1 with errno set. The expected message can only appear if the caller goes
    // on after the short write.
    const ByteWriter fillsUp = [&calls] (int fd, const char* data, std::size_t size) -> long
    {
        if (calls++ == 0)
            return (long)::write (fd, data, size / 2);
        errno = ENOSPC;
        return -1;
    };
    EXPECT_EQ (writeWholeFile (old, document, fillsUp), "cannot write '" + old + "': No space left on device");
    EXPECT_EQ (contents (old), "the old tab\n");
    EXPECT_EQ (folder.names(), "tab.txt");
}

} // namespace
} // namespace fretlumen::tab
