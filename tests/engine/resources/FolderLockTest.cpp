/*
 * Checks that a FolderLock lets one holder at a time claim a folder, and that a refused claim
 * explains itself. Each test claims a temporary folder through Acquire, which gives back an empty
 * result and fills the error string on failure. The claim lasts as long as the returned object,
 * and the lock file records the holder's process number.
 */
#include "engine/resources/FolderLock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/TempDir.h"

namespace {

using engine::FolderLock;

TEST(FolderLockTest, OneClaimAtATimeAndTheRefusalNamesTheHolder) {
    testing_support::TempDir dir;
    std::string error;
    auto first = FolderLock::Acquire(dir.Path(), &error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->file(), dir.Path() / FolderLock::kFileName);

    // Both claims come from this process, so the refusal must work within one process too, and the
    // number named is our own.
    EXPECT_FALSE(FolderLock::Acquire(dir.Path(), &error));
    EXPECT_EQ(error, "it is in use by another running companion-house (process " + std::to_string(::getpid()) + ")");

    first.reset();
    EXPECT_TRUE(FolderLock::Acquire(dir.Path(), &error)) << "released with its holder";
}

TEST(FolderLockTest, ALeftoverLockFileOfAGoneProcessDoesNotBlock) {
    testing_support::TempDir dir;
    // The temporary stream closes at the end of this statement, so the number is on disk before
    // Acquire looks at it.
    std::ofstream(dir.Path() / FolderLock::kFileName) << "999999999\n";
    std::string error;
    auto lock = FolderLock::Acquire(dir.Path(), &error);
    ASSERT_TRUE(lock) << error;
    std::ifstream in(lock->file());
    std::string holder;
    std::getline(in, holder);
    EXPECT_EQ(holder, std::to_string(::getpid()));
}

TEST(FolderLockTest, AFolderThatIsNotThereIsAnError) {
    testing_support::TempDir dir;
    std::string error;
    EXPECT_FALSE(FolderLock::Acquire(dir.Path() / "missing", &error));
    EXPECT_NE(error.find("cannot be made: No such file or directory"), std::string::npos) << error;
}

}  // namespace
