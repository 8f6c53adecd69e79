/*
 * Checks a bitmap class from its row layout up to writing and reading BMP data. Pattern fills a
 * bitmap with known bytes, Bmp turns it into file bytes and Parse reads such bytes back, so a test
 * can compare both ends or alter the bytes in between. Rows are held bottom-up and padded to four
 * bytes, which the byte comparisons rely on. The size limit is static and shared by all bitmaps,
 * so the test that lowers it also resets it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/owl/dib.h"

namespace {

std::string Bmp(const owl::TDib& dib) {
    std::ostringstream out;
    EXPECT_TRUE(dib.WriteBmp(out));
    return out.str();
}

// A refused input gives a null pointer, and the reason goes to the caller only when a string is
// passed for it.
std::unique_ptr<owl::TDib> Parse(const std::string& bytes, std::string* why = nullptr) {
    std::string error;
    auto dib = owl::TDib::ReadBmp(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                  error);
    if (why)
        *why = error;
    return dib;
}

// A bitmap of every bit count with a pattern in every row and a palette.
std::unique_ptr<owl::TDib> Pattern(int bits, int width, int height) {
    auto dib = owl::TDib::WithBitCount(width, height, bits);
    for (int i = 0; i < dib->NumPaletteEntries(); ++i)
        dib->SetColor(i, owl::TColor(i * 3 % 256, 255 - i, i / 2));
    // Bytes of a row that hold pixels, rounded up and without padding: 7 pixels of 4 bits are 28
    // bits and need 4 bytes.
    const std::size_t used =
        (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 7) / 8;
    for (int y = 0; y < height; ++y)
        for (std::size_t i = 0; i < used; ++i)
            dib->Row(y)[i] =
                static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(y) * 13 + 1);
    // The unused bits at the end of a row stay 0, as a file would hold them.
    const std::size_t bitsUsed = static_cast<std::size_t>(width) * static_cast<std::size_t>(bits);
    // Pixels fill a byte from its high bit down. With 7 pixels of 1 bit the mask is 0xFE, which
    // clears just the lowest bit.
    if (bitsUsed % 8)
        for (int y = 0; y < height; ++y)
            dib->Row(y)[used - 1] &= static_cast<std::uint8_t>(0xFF << (8 - bitsUsed % 8));
    return dib;
}

TEST(Dib, RowsArePaddedToFourBytes) {
    struct Case {
        int bits, width, stride;
    };
    // Widths lie on both sides of a four-byte border: 32 pixels of 1 bit fill 4 bytes exactly,
    // while 33 need 5 and are padded to 8. At 24 bits, 5 pixels take 15 bytes and get one byte of
    // padding.
    const Case cases[] = {{1, 33, 8},  {1, 32, 4}, {1, 1, 4},   {4, 9, 8},  {4, 8, 4},
                          {8, 5, 8},   {8, 4, 4},  {16, 3, 8},  {16, 2, 4}, {24, 5, 16},
                          {24, 4, 12}, {24, 1, 4}, {32, 3, 12}, {32, 1, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(owl::TDib::RowBytes(c.width, c.bits), c.stride) << c.bits << " " << c.width;
        auto dib = owl::TDib::WithBitCount(c.width, 3, c.bits);
        EXPECT_EQ(dib->StrideBytes(), c.stride);
        EXPECT_EQ(dib->SizeImage(), static_cast<std::size_t>(3 * c.stride));
    }
}

TEST(Dib, ColourCountChoosesTheBitCountAndPalette) {
    struct Case {
        std::uint32_t colors;
        int bits, entries;
    };
    // The smallest bit count that can hold the colours is chosen. 100 colours need 8 bits but keep
    // a palette of just 100 entries, and from 65536 colours on there is no palette.
    const Case cases[] = {{2, 1, 2},      {16, 4, 16},       {100, 8, 100},    {256, 8, 256},
                          {65536, 16, 0}, {16777216, 24, 0}, {16777217, 32, 0}};
    for (const Case& c : cases) {
        owl::TDib dib(4, 2, c.colors);
        EXPECT_EQ(dib.BitsPixel(), c.bits) << c.colors;
        EXPECT_EQ(dib.NumPaletteEntries(), c.entries) << c.colors;
        EXPECT_EQ(dib.NumColors(), c.colors);
    }
    EXPECT_THROW(owl::TDib(4, 2, 0), std::invalid_argument);
}

TEST(Dib, SizeBeyondTheLimitIsRefusedBeforeAllocating) {
    owl::TDib::SetMaxImageBytes(1000);
    EXPECT_THROW(owl::TDib(100, 11, 256), std::length_error); // 1100 bytes
    // Exactly 1000 bytes still fit, so the limit itself is allowed.
    EXPECT_NO_THROW(owl::TDib(100, 10, 256));
    EXPECT_FALSE(owl::TDib::Fits(100, 11, 8));
    // Zero brings back the default limit. Without this the low limit would stay in force for the
    // tests that follow.
    owl::TDib::SetMaxImageBytes(0);
    EXPECT_EQ(owl::TDib::MaxImageBytes(), owl::TDib::DefaultMaxBytes);
    // The rows alone would take 14,700,000,000 bytes, more than 32 bits can count, so the check
    // must not wrap around.
    EXPECT_FALSE(owl::TDib::Fits(70000, 70000, 24));
    EXPECT_THROW(owl::TDib(-1, 2, 2), std::length_error);
}

TEST(Dib, CopiesOwnTheirPixels) {
    auto dib = Pattern(8, 5, 3);
    owl::TDib copy = *dib;
    copy.Row(0)[0] = 99;
    copy.SetColor(0, owl::TColor(1, 2, 3));
    // The pattern puts 1 into this byte and the copy wrote 99, so shared pixels would show here.
    EXPECT_NE(dib->Row(0)[0], 99);
    EXPECT_NE(dib->GetColor(0), owl::TColor(1, 2, 3));
    // The target starts as a single pixel and has no second row; the assignment must bring the
    // size along with the pixels.
    owl::TDib assigned(1, 1, 2);
    assigned = *dib;
    assigned.Row(1)[1] = 77;
    EXPECT_NE(dib->Row(1)[1], 77);
}

TEST(Dib, BmpRoundTripsEveryBitCount) {
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        auto dib = Pattern(bits, 7, 5);
        const std::string bytes = Bmp(*dib);
        std::string why;
        auto back = Parse(bytes, &why);
        ASSERT_TRUE(back) << bits << ": " << why;
        EXPECT_EQ(back->Width(), 7);
        EXPECT_EQ(back->Height(), 5);
        EXPECT_EQ(back->BitsPixel(), bits);
        EXPECT_EQ(back->NumPaletteEntries(), dib->NumPaletteEntries());
        for (int i = 0; i < dib->NumPaletteEntries(); ++i)
            EXPECT_EQ(back->GetColor(i), dib->GetColor(i)) << bits << " colour " << i;
        // Comparing by GetPixel shows that the pixels mean the same after reading, beyond the
        // bytes being equal.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(back->GetPixel(x, y), dib->GetPixel(x, y))
                    << bits << " " << x << "," << y;
        // The header is 14 + 40 bytes (+ masks for 16 bits), then the palette, then
        // the rows exactly as held.
        const std::size_t off =
            54 + (bits == 16 ? 12 : 0) + 4 * static_cast<std::size_t>(dib->NumPaletteEntries());
        // For 16 bits and no palette, the pixels start at 54 + 12 = 66. A row of 7 pixels takes 14
        // bytes, padded to 16, so five rows add 80 and the file has 146 bytes.
        EXPECT_EQ(bytes.size(), off + dib->SizeImage());
        EXPECT_EQ(0, std::memcmp(bytes.data() + off, dib->GetBits(), dib->SizeImage()));
    }
}

TEST(Dib, TopDownBmpIsStoredBottomUp) {
    auto dib = Pattern(8, 4, 3);
    std::string bytes = Bmp(*dib);
    // Negative height: the rows of the file run from the top.
    const std::int32_t h = -3;
    // The height field starts at byte 22 of the file. Only its sign changes; the pixel bytes stay
    // where they were.
    std::memcpy(&bytes[22], &h, 4);
    auto back = Parse(bytes);
    ASSERT_TRUE(back);
    // The first row in the file is now the top one, so it must end up as the last row held: row 0
    // read back equals row 2 of the source.
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(0, std::memcmp(back->Row(y), dib->Row(2 - y), 4)) << y;
}

TEST(Dib, MalformedBmpIsRefusedWithAReason) {
    const std::string good = Bmp(*Pattern(8, 9, 4));
    // Every truncation fails cleanly.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(Parse(good.substr(0, n))) << n;
    struct Case {
        std::size_t at;
        std::uint32_t value;
        int bytes;
        const char* why;
    };
    // Each case overwrites one header field of a valid file, so the refusal can come from that
    // field alone. The bit count is only 2 bytes wide; writing 4 would also change the compression
    // field behind it.
    const Case cases[] = {
        {14, 41, 4, "info header"},        // unknown header size
        {28, 2, 2, "2 bits"},              // bit count 2
        {30, 1, 4, "compressed"},          // RLE8
        {18, 0, 4, "0 x 4"},               // width 0
        {18, 0x7FFFFFFF, 4, "limit"},      // a width beyond any limit
        {10, 0xFFFFFF00u, 4, "cut short"}, // pixels beyond the end
    };
    for (const Case& c : cases) {
        std::string bad = good;
        // The lowest byte goes first, as BMP fields are little-endian: 0xFFFFFF00 is stored as 00
        // FF FF FF.
        for (int i = 0; i < c.bytes; ++i)
            bad[c.at + static_cast<std::size_t>(i)] =
                static_cast<char>((c.value >> (8 * i)) & 0xFF);
        std::string why;
        EXPECT_FALSE(Parse(bad, &why)) << c.why;
        // The reason must name the actual fault, so a refusal on other grounds does not pass.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

} // namespace
