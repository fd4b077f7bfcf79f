// The native stand-in of the whole-file write keeps what the Windows one keeps: a symbolic link stays
// a link, hard links stay linked, the file keeps its permissions. (Windows: tests/win/platform_files.cpp.)
#ifndef _WIN32
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Files.h"
#include "support/Scratch.h"

using coretest::ReadFileBytes;
using coretest::ScratchFolder;
using coretest::WriteBytes;

TEST(WriteWholeFileAtomicPosix, LinksAndPermissionsAreKept) {
    ScratchFolder folder;
    const std::string target = folder.File("shared.ini");
    const std::string link = folder.File("MorvantaServer.ini");
    const std::string hard = folder.File("other.ini");
    WriteBytes(target, "old");
    ASSERT_EQ(::symlink("shared.ini", link.c_str()), 0);
    ASSERT_EQ(::link(target.c_str(), hard.c_str()), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

    std::string error;
    ASSERT_TRUE(platform::WriteWholeFileAtomic(link, "new content", true, &error)) << error;
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFileBytes(target), "new content");
    EXPECT_EQ(ReadFileBytes(hard), "new content");
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // With the hard link gone, the write goes through a temporary file and keeps the permissions.
    ASSERT_EQ(::unlink(hard.c_str()), 0);
    ASSERT_TRUE(platform::WriteWholeFileAtomic(link, "third", true, &error)) << error;
    EXPECT_EQ(ReadFileBytes(target), "third");
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}
#endif
