/*
 * Checks a fixed buffer whose first byte holds the length in bytes of the UTF-8 text after it,
 * written by writeText and read by readText. Text that is too long is cut at a character boundary,
 * and null buffers are accepted by both functions.
 */
#include "platform/TextBuffer.h"

#include <gtest/gtest.h>

using namespace zelm;

TEST(TextBuffer, LongTextIsCutToWholeCharacters) {
    struct Case {
        QString text;
        int expectedBytes;
    };
    const QString latin(300, u'a');
    const QString cyrillic(300, QChar(0x0416));                              // two bytes each in UTF-8
    const QString mixed = QStringLiteral("a") + QString(200, QChar(0x0148)); // 1 + 2 x 200 bytes
    // At most 255 bytes fit: 127 two-byte letters make 254 and another would be split, while 1 +
    // 127 x 2 fills all 255.
    for (const Case& c : {Case{latin, 255}, Case{cyrillic, 254}, Case{mixed, 255}}) {
        TextBuffer buffer;
        writeText(&buffer, c.text);
        EXPECT_EQ(buffer.bytes[0], c.expectedBytes);
        const QString back = readText(&buffer);
        EXPECT_TRUE(c.text.startsWith(back));
        EXPECT_EQ(back.toUtf8().size(), c.expectedBytes);
    }
}

TEST(TextBuffer, EmptyAndNullBuffers) {
    TextBuffer buffer;
    writeText(&buffer, QStringLiteral("было"));
    writeText(&buffer, QString());
    EXPECT_EQ(buffer.bytes[0], 0);
    EXPECT_TRUE(readText(&buffer).isEmpty());
    writeText(nullptr, QStringLiteral("x"));
    EXPECT_TRUE(readText(nullptr).isEmpty());
}
