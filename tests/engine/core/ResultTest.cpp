/*
 * Checks that a result holds either a value or an error with a kind and a text, using two small
 * functions that succeed or fail depending on their argument.
 */
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Result.h"

using namespace engine;

namespace {

Result<int> ParseDigit(char c) {
    if (c < '0' || c > '9') return Fail(ErrorKind::Invalid, std::string("not a digit: ") + c);
    return c - '0';
}

Result<void> Check(bool good) {
    if (!good) return Fail(ErrorKind::Refused, "no");
    return Ok();
}

TEST(ResultTest, CarriesTheValueOrTheError) {
    Result<int> good = ParseDigit('7');
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, 7);
    EXPECT_EQ(good.ValueOr(-1), 7);

    Result<int> bad = ParseDigit('x');
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind, ErrorKind::Invalid);
    EXPECT_EQ(bad.error().text, "not a digit: x");
    EXPECT_EQ(bad.ValueOr(-1), -1);
}

TEST(ResultTest, ReadingTheWrongSideIsACallerFault) {
    // Reading the side that is not there throws instead of giving a default, so callers must test
    // ok() first or use ValueOr.
    EXPECT_THROW((void)ParseDigit('x').value(), std::logic_error);
    EXPECT_THROW((void)ParseDigit('1').error(), std::logic_error);
    EXPECT_THROW(Check(false).value(), std::logic_error);
    EXPECT_THROW((void)Check(true).error(), std::logic_error);
}

TEST(ResultTest, VoidResultSaysOnlyWhetherItWorked) {
    EXPECT_TRUE(Check(true).ok());
    Result<void> no = Check(false);
    ASSERT_FALSE(no.ok());
    EXPECT_EQ(no.error().kind, ErrorKind::Refused);
    EXPECT_EQ(KindName(no.error().kind), "refused");
}

TEST(ResultTest, HoldsMoveOnlyValuesAndStringsWithoutConfusingThemWithErrors) {
    Result<std::unique_ptr<int>> owned = std::make_unique<int>(3);
    // A unique_ptr cannot be copied, so value() is called on an rvalue, which lets the pointer be
    // moved out of the result.
    std::unique_ptr<int> taken = std::move(owned).value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 3);

    Result<std::string> text = "hello";
    EXPECT_EQ(text->size(), 5u);
    // The value type and the error text are both strings here, so Fail alone marks this as an
    // error.
    Result<std::string> missing = Fail(ErrorKind::NotFound, "hello");
    EXPECT_FALSE(missing.ok());
}

}  // namespace
