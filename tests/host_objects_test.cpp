// The host's table of the objects it made: what a handle answers, the
// order objects are numbered in, and ending the hold a Make* call gave the
// host.
#include <gtest/gtest.h>

#include <string>

#include "host/Host.h"

namespace {

// Each case builds a fresh Host and checks its object table against its error list: a lookup that
// misses just answers null or an empty string, while releasing an unknown handle is recorded as an
// error.
TEST(HostObjects, AHandleAnswersItsObjectAndNothingElseDoes) {
  workbench::Host host;
  const workbench::abi::HostString text = host.MakeString("caption");
  workbench::Picture& picture = host.MakePicture(4, 4);
  int notMade = 0;

  EXPECT_EQ(host.objects().Find(picture.handle()), &picture);
  ASSERT_NE(host.objects().FindString(text), nullptr);
  EXPECT_EQ(host.objects().StringText(text), "caption");
  EXPECT_EQ(host.objects().Find(nullptr), nullptr);
  EXPECT_EQ(host.objects().Find(&notMade), nullptr);
  // Unlike the stack pointer above, this address belongs to a live object, so the kind must be
  // checked too.
  EXPECT_EQ(host.objects().FindString(static_cast<workbench::abi::HostString>(picture.address())), nullptr)
      << "a picture is no string";
  EXPECT_EQ(host.objects().StringText(nullptr), "");
  EXPECT_TRUE(host.errors().empty());
}

TEST(HostObjects, ObjectsAreNumberedInTheOrderTheyWereMade) {
  workbench::Host host;
  const workbench::Picture& first = host.MakePicture(4, 4);
  // A string made between two pictures shows that both kinds draw on one sequence of serials.
  const workbench::StringObject& second = *host.objects().FindString(host.MakeString("second"));
  const workbench::Picture& third = host.MakePicture(4, 4);
  EXPECT_LT(first.serial(), second.serial());
  EXPECT_LT(second.serial(), third.serial());
}

TEST(HostObjects, ReleaseEndsTheHostsHoldAndRefusesAHandleItNeverMade) {
  workbench::Host host;
  workbench::Picture& picture = host.MakePicture(4, 4);
  int notMade = 0;

  host.objects().Release(&notMade);
  // Stops the test here on failure, because the next lines index the first error.
  ASSERT_EQ(host.errors().size(), 1u);
  EXPECT_EQ(host.errors()[0].kind, workbench::ErrorKind::Usage);
  EXPECT_EQ(host.errors()[0].where, "Release");
  EXPECT_EQ(host.errors()[0].message, "not a handle of this host");
  EXPECT_FALSE(picture.dead());

  host.objects().Release(picture.handle());
  // No control took the picture, so the host's hold was the last one; the record stays readable
  // after death.
  EXPECT_TRUE(picture.dead());
  EXPECT_EQ(host.errors().size(), 1u);
}

}  // namespace
