#include "platform/Variant.h"

#include <gtest/gtest.h>

using zelm::Variant;

TEST(Variant, CopiesShareTextAndReleaseIt) {
    Variant a(QStringLiteral("Окно"));
    Variant b = a;
    a = Variant(7);
    EXPECT_EQ(b.toString(), QStringLiteral("Окно"));
    EXPECT_EQ(a.toInt(), 7);
}
