// Domain's argument encodings.
#include "../DomainArgs.h"

#include <gtest/gtest.h>

using namespace zelm;
using namespace zelm::domain;

// Stars after the first one belong to the title. A title of 150 letters is cut to 100 characters,
// and a null name gives an empty class code.
TEST(DomainArgs, ClassCodeAndTitleSplitAtTheFirstStar) {
    EXPECT_EQ(splitDomainName(Variant("ACCOUNT")).classCode, "ACCOUNT");
    EXPECT_TRUE(splitDomainName(Variant("ACCOUNT")).title.isEmpty());
    const auto parts = splitDomainName(Variant("ACCOUNT*Счёт * дебета"));
    EXPECT_EQ(parts.classCode, "ACCOUNT");
    EXPECT_EQ(parts.title, "Счёт * дебета");
    EXPECT_EQ(splitDomainName(Variant("A*" + QString(150, u'ý'))).title.size(), 100);
    EXPECT_TRUE(splitDomainName(Variant::null()).classCode.isEmpty());
}

// The prefix is a star and exactly two digits: "*1x" stays whole. The limit of 200 characters
// applies to the text after the prefix, so 300 letters come back as 200.
TEST(DomainArgs, FontPrefixIsDropped) {
    const auto withPrefix = splitSqlStr(Variant("*14select 1"));
    EXPECT_EQ(withPrefix.text, "select 1");
    EXPECT_EQ(withPrefix.fontSize, 14);
    EXPECT_EQ(splitSqlStr(Variant("*1x")).text, "*1x");
    EXPECT_EQ(splitSqlStr(Variant("3")).text, "3");
    EXPECT_EQ(splitSqlStr(Variant("*09" + QString(300, u'x'))).text.size(), 200);
}
