// Result: a value or an error, kept whole through copies, moves and
// assignments between the two states; reading the wrong one throws.
#include "platform/result.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace tarvex {
namespace {

// A long string, so that a lost or doubled buffer shows under the sanitizers.
const std::string kLong(100, 'v');

std::string text_of(const Result<std::string>& r) {
  return r.ok() ? "value " + r.value() : "error " + r.error().first().text;
}

TEST(ResultTest, CopiesMovesAndAssignmentsKeepTheStateAndItsContents) {
  const Result<std::string> value(kLong);
  const Result<std::string> error(MessageListError("bad " + kLong, 7));

  Result<std::string> copy = value;
  Result<std::string> moved = Result<std::string>(error);
  EXPECT_EQ(text_of(copy), "value " + kLong);
  EXPECT_EQ(text_of(moved), "error bad " + kLong);
  EXPECT_EQ(moved.error().first().start, 7u);

  // Every pair of states, by copy and by move assignment.
  struct Case {
    const Result<std::string>* from;
    const Result<std::string>* to;
  };
  const Case cases[] = {{&value, &value}, {&value, &error}, {&error, &value}, {&error, &error}};
  for (const Case& c : cases) {
    Result<std::string> target = *c.to;
    target = *c.from;
    EXPECT_EQ(text_of(target), text_of(*c.from));
    Result<std::string> source = *c.from;
    Result<std::string> target2 = *c.to;
    target2 = std::move(source);
    EXPECT_EQ(text_of(target2), text_of(*c.from));
  }

  Result<std::string> self = value;
  const Result<std::string>& alias = self;
  self = alias;
  EXPECT_EQ(text_of(self), "value " + kLong);

  std::string taken = Result<std::string>(kLong).value();
  EXPECT_EQ(taken, kLong);
}

TEST(ResultTest, ReadingTheAlternativeNotHeldThrows) {
  Result<std::string> value(kLong);
  Result<std::string> error(MessageListError("bad", 1));
  EXPECT_THROW(value.error(), std::logic_error);
  EXPECT_THROW(error.value(), std::logic_error);
  EXPECT_THROW((void)error->size(), std::logic_error);
  EXPECT_NO_THROW(value.value());
  EXPECT_NO_THROW(error.error());
}

}  // namespace
}  // namespace tarvex
