/*
 * Checks that ByteReader takes little-endian fields one after another from a byte array, and that
 * a read which does not fit returns an empty result and leaves the position alone.
 */
#include "Platform/Core/ByteReader.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ByteReader, ReadsLittleEndianFieldsFrontToBack)
{
    const QByteArray bytes("\x07\x01\x02\x03\x04"
                           "\x00\x00\x80\x3f"
                           "h\x00i\x00"
                           "tail",
        17);
    ByteReader reader(bytes);
    EXPECT_EQ(reader.u8(), 7);
    EXPECT_EQ(reader.u32(), 0x04030201u);
    EXPECT_EQ(reader.floats(1), std::vector<float>{1.0f});
    EXPECT_EQ(reader.utf16(2), QStringLiteral("hi"));
    EXPECT_EQ(reader.remaining(), 4);
    EXPECT_EQ(reader.bytes(4), QByteArrayView("tail"));
    EXPECT_EQ(reader.remaining(), 0);
    EXPECT_EQ(ByteReader(bytes, 13).bytes(4), QByteArrayView("tail"));
}

TEST(ByteReader, AReadPastTheEndGivesNothingAndMovesNothing)
{
    constexpr auto huge = std::numeric_limits<std::uint64_t>::max();
    const QByteArray bytes("abc", 3);
    ByteReader reader(bytes);
    EXPECT_FALSE(reader.u32());
    EXPECT_FALSE(reader.bytes(4));
    EXPECT_FALSE(reader.bytes(-1));
    EXPECT_FALSE(reader.floats(1));
    EXPECT_FALSE(reader.floats(huge / 2)); // 4 x count would wrap around
    EXPECT_FALSE(reader.utf16(2));
    // Doubling this count wraps to 2^64 - 2, or -2 when signed, which a plain size comparison
    // could let through.
    EXPECT_FALSE(reader.utf16(huge));
    EXPECT_EQ(reader.position(), 0);
    EXPECT_EQ(reader.bytes(3), QByteArrayView("abc"));
    EXPECT_FALSE(reader.u8());
    EXPECT_EQ(ByteReader(bytes, 10).remaining(), 0); // a start beyond the end reads nothing
}

} // namespace
