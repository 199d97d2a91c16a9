/*
 * Checks the Variant value type: ownership of its text on copy and move, the meaning of blank,
 * conversions, the trip through QVariant, and equality. Numeric kinds compare by value, while text
 * and numbers stay distinct, as do unassigned and Null. Dates convert to a count of days, with the
 * time of day as the fraction.
 */
#include "platform/Variant.h"

#include <QUuid>
#include <gtest/gtest.h>

using zelm::Variant;
using Kind = zelm::Variant::Kind;

TEST(Variant, CopiesShareTextAndEachReleasesItsOwn) {
    Variant a(QStringLiteral("Окно"));
    Variant b = a;
    Variant c(std::move(a));
    // Assigning to the moved-from variant must leave b and c intact, since both still hold the
    // text.
    a = Variant(7);
    EXPECT_EQ(b.toString(), QStringLiteral("Окно"));
    EXPECT_EQ(c.toString(), QStringLiteral("Окно"));
    b = c;
    // Clearing c releases only its own share, so b keeps the text it was just assigned.
    c = Variant();
    EXPECT_EQ(b.toString(), QStringLiteral("Окно"));
    EXPECT_EQ(a.toInt(), 7);
}

TEST(Variant, BlankMeansUnassignedNullOrEmptyText) {
    EXPECT_TRUE(Variant().isBlank());
    EXPECT_TRUE(Variant::null().isBlank());
    EXPECT_TRUE(Variant(QString()).isBlank());
    EXPECT_FALSE(Variant(0).isBlank());
    EXPECT_FALSE(Variant(" ").isBlank());
}

TEST(Variant, ConversionsKeepValues) {
    // Currency is built from a whole number of ten-thousandths: 12345 is 1.2345, and trailing
    // zeros are dropped from the text.
    EXPECT_EQ(Variant::currency(12345).toString(), QStringLiteral("1.2345"));
    EXPECT_EQ(Variant::currency(-10000).toString(), QStringLiteral("-1"));
    EXPECT_EQ(Variant::currency(25000).toInt64(), 3); // half away from zero
    EXPECT_EQ(Variant::currency(-25000).toInt64(), -3);
    EXPECT_EQ(Variant(qint64(1) << 40).toString(), QStringLiteral("1099511627776"));
    // True converts to -1, not 1, so code that compares the number with 1 would miss it.
    EXPECT_EQ(Variant(true).toInt(), -1);
    bool ok = true;
    // Text that is only partly a number is refused as a whole, not read as 12.
    Variant("12x").toInt(&ok);
    EXPECT_FALSE(ok);
    // 2 to the power 40 does not fit in 32 bits, and that is reported through ok.
    Variant(qint64(1) << 40).toInt(&ok);
    EXPECT_FALSE(ok);

    const QDate d(2026, 12, 17);
    EXPECT_EQ(Variant::fromDate(d).toDate(), d);
    // Day 0 is 30 December 1899, so the next day counts as 1.
    EXPECT_DOUBLE_EQ(Variant::fromDate(QDate(1899, 12, 31)).toDateDays(), 1.0);
    const QDateTime noon(d, QTime(12, 0));
    EXPECT_DOUBLE_EQ(Variant::fromDateTime(noon).toDateDays() - Variant::fromDate(d).toDateDays(), 0.5);
    EXPECT_EQ(Variant::fromDateTime(noon).toDateTime(), noon);
    EXPECT_EQ(Variant("2026-12-17").toDate(), d);
}

TEST(Variant, QVariantRoundTrip) {
    const QList<Variant> values{Variant(),
                                Variant::null(),
                                Variant(5),
                                Variant(qint64(1) << 40),
                                Variant(true),
                                Variant(2.5),
                                Variant::fromDate(QDate(2026, 1, 31)),
                                Variant("Aýna")};
    for (const Variant& v : values) {
        const Variant back = Variant::fromQVariant(v.toQVariant());
        // The kind is compared as well as the value, because equality alone would accept a 32-bit
        // 2 that came back as 64-bit.
        EXPECT_EQ(back.kind(), v.kind()) << v.toString().toStdString();
        EXPECT_EQ(back, v);
    }
    // A QUuid becomes text in braces and upper case, whatever case it was parsed from.
    EXPECT_EQ(Variant::fromQVariant(QVariant(QUuid("{6f1c5a8e-0000-4000-8000-00000000abcd}"))).toString(),
              QStringLiteral("{6F1C5A8E-0000-4000-8000-00000000ABCD}"));
}

TEST(Variant, NumbersCompareByValueAcrossKinds) {
    EXPECT_EQ(Variant(2), Variant(qint64(2)));
    EXPECT_EQ(Variant(2), Variant::currency(20000));
    EXPECT_EQ(Variant(2.5), Variant::currency(25000));
    EXPECT_NE(Variant("2"), Variant(2));
    EXPECT_NE(Variant(), Variant::null());
}
