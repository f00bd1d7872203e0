// Paths as the system knows them: bytes, which need not be UTF-8.
#include "stelvane/common/io/rawio.h"

#include <gtest/gtest.h>

#include "support/qtprinters.h"

using namespace stelvane;

TEST(Paths, EveryNameComesBackAsTheBytesItWas) {
    QByteArray everyByte;
    for (int b = 1; b < 256; ++b) everyByte += char(b);
    const QByteArray names[] = {
        "plain/ascii.fa",
        "caf\xc3\xa9.fa",       // UTF-8
        "caf\xe9.fa",           // Latin-1
        "\xf0\x9f\x98\x80.fa",  // UTF-8 beyond the first plane
        "\xed\xa0\x80",         // an encoded surrogate, which UTF-8 forbids
        "\xc0\xaf",             // an overlong form
        "\xf4\x90\x80\x80",     // past U+10FFFF
        "a\xe2\x82",            // cut short
        "\xee\xb2\x80",         // U+DC80's neighbour in the private use area
        everyByte,
    };
    for (const QByteArray& name : names)
        EXPECT_EQ(encodePath(decodePath(name)), name) << name.toHex().toStdString();
    // UTF-8 is read as the text it is.
    EXPECT_EQ(decodePath("caf\xc3\xa9.fa"), QString::fromUtf8("caf\xc3\xa9.fa"));
    EXPECT_EQ(decodePath("\xf0\x9f\x98\x80"), QString::fromUtf8("\xf0\x9f\x98\x80"));
}
