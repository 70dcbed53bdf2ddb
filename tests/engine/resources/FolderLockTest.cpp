/*
 * Takes claims on temporary folders and checks what each attempt gives back: a lock object that
 * holds the folder until it is destroyed, or an error with a kind and a text for the caller.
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
    auto acquired = FolderLock::Acquire(dir.Path());
    ASSERT_TRUE(acquired) << acquired.error().text;
    std::unique_ptr<FolderLock> first = std::move(acquired).value();
    EXPECT_EQ(first->file(), dir.Path() / FolderLock::kFileName);

    // The second claim comes from the same process while the first is held, so the number in the
    // message is the test's own.
    const auto refused = FolderLock::Acquire(dir.Path());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, engine::ErrorKind::Refused);
    EXPECT_EQ(refused.error().text, "it is in use by another running companion-house (process " + std::to_string(::getpid()) + ")");

    first.reset();
    EXPECT_TRUE(FolderLock::Acquire(dir.Path())) << "released with its holder";
}

TEST(FolderLockTest, ALeftoverLockFileOfAGoneProcessDoesNotBlock) {
    testing_support::TempDir dir;
    // Linux process numbers stay below 4194305, so 999999999 can belong to no running process.
    std::ofstream(dir.Path() / FolderLock::kFileName) << "999999999\n";
    auto lock = FolderLock::Acquire(dir.Path());
    ASSERT_TRUE(lock) << lock.error().text;
    // Read while the lock is held: the claim must have replaced the old number with its own.
    std::ifstream in((*lock)->file());
    std::string holder;
    std::getline(in, holder);
    EXPECT_EQ(holder, std::to_string(::getpid()));
}

TEST(FolderLockTest, AFolderThatIsNotThereIsAnError) {
    testing_support::TempDir dir;
    const auto lock = FolderLock::Acquire(dir.Path() / "missing");
    ASSERT_FALSE(lock);
    EXPECT_EQ(lock.error().kind, engine::ErrorKind::Io);
    EXPECT_NE(lock.error().text.find("cannot be made: No such file or directory"), std::string::npos) << lock.error().text;
}

}  // namespace
