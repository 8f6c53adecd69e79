/*
 * Checks rasters in memory: how bitmaps are created and cut, how they are resampled through a
 * transformation, and how a list owns, measures and paints them. Most tests start from Numbered,
 * whose bytes follow a formula, so a moved or lost row shows up as a wrong byte. Failures are
 * compared as text through KeyOf. The axis system is global, so a test that changes it holds an
 * XySystem for as long as the change is needed.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/cairnimage/image.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/geometry.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/transformation.h"
#include "tarn/raster/raster.h"
#include "tarn/raster/rasterfile.h"
#include "tarn/raster/rasterlist.h"

namespace {

// Sets the axis system for one test and puts it back.
struct XySystem {
    // The destructor also runs when a failed ASSERT returns from the test early, so the next test
    // still finds the axis system it expects.
    explicit XySystem(int system) : saved(GetXySystem()) { SetXySystem(system); }
    ~XySystem() { SetXySystem(saved); }
    int saved;
};

// Gives the key of the exception f throws, with the detail after a colon when there is one, as in
// "VA_ERROR:bitmap", or "none" when f returns. Anything that is not an Exception passes through
// and fails the test.
template <class F> std::string KeyOf(F f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Key() + (e.Detail().empty() ? "" : ":" + e.Detail());
    }
    return "none";
}

// A raster whose every byte of row y, position i is y * 16 + i (mod 256).
std::unique_ptr<RmRaster> Numbered(int bits, int width, int height) {
    // The fill runs over the whole stride, so padding bytes are numbered too: byte 3 of row 2 is
    // 35. Palette entry i is (i, i, 255 - i), which makes entry 0 pure blue and keeps neighbouring
    // entries apart.
    auto raster = RmRaster::Create(owl::TDib::WithBitCount(width, height, bits));
    owl::TDib* dib = raster->GetDib();
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < dib->StrideBytes(); ++i)
            dib->Row(y)[i] = static_cast<std::uint8_t>(y * 16 + i);
    for (int i = 0; i < dib->NumPaletteEntries(); ++i)
        dib->SetColor(i, owl::TColor(i, i, 255 - i));
    return raster;
}

TEST(Raster, InitComputesTheStrideOfEveryBitCount) {
    struct Case {
        int bits, width, stride;
    };
    // A stride is the row's bits rounded up to 32-bit units: 33 pixels of 1 bit need two units, 8
    // bytes, and 5 pixels of 24 bits are 120 bits, which round up to 16 bytes.
    const Case cases[] = {{1, 33, 8}, {24, 5, 16}, {4, 3, 4}, {8, 9, 12}, {16, 5, 12}, {32, 2, 8}};
    for (const Case& c : cases) {
        auto raster = RmRaster::Create(owl::TDib::WithBitCount(c.width, 3, c.bits));
        EXPECT_EQ(raster->GetStride(), c.stride) << c.bits << " " << c.width;
        EXPECT_EQ(raster->GetRowPointer(), raster->GetDib()->GetBits());
        // Init(true) starts at the other end of the bitmap: with 3 rows the row pointer moves from
        // the first byte to Row(2).
        raster->Init(true);
        EXPECT_EQ(raster->GetRowPointer(), raster->GetDib()->Row(2));
    }
    EXPECT_EQ(KeyOf([] { RmRaster::Create(owl::TDib::WithBitCount(4, 4, 2)); }), "VA_ERROR:bitmap");
    EXPECT_EQ(KeyOf([] { RmRaster::Create(4, 4, 0); }), "VA_ERROR:bitmap");
}

TEST(Raster, CopyPixelCutsByteRangesOfRows) {
    struct Case {
        int bits;
        owl::TRect rect;
        owl::TRect adjusted;
        int width, height;
        std::size_t start, count;
    };
    // A rectangle is left, top, right, bottom, where top is the larger row number and right and
    // top are exclusive. In the first case left 13 moves down to 8, so the cut is 20 - 8 = 12
    // pixels wide and 5 - 1 = 4 rows high. It starts at byte 1 of each row and its 12 bits take 2
    // bytes.
    const Case cases[] = {
        {1, {13, 5, 20, 1}, {8, 5, 20, 1}, 12, 4, 1, 2}, // left moves to a byte
        {4, {3, 3, 8, 0}, {2, 3, 8, 0}, 6, 3, 1, 3},     // to an even pixel
        {8, {2, 4, 7, 1}, {2, 4, 7, 1}, 5, 3, 2, 5},
        {16, {1, 2, 3, 0}, {1, 2, 3, 0}, 2, 2, 2, 4},
        {24, {-5, 99, 2, -3}, {0, 6, 2, 0}, 2, 6, 0, 6}, // clamped to the bitmap
        {32, {3, 6, 9, 5}, {3, 6, 9, 5}, 6, 1, 12, 24},
    };
    for (const Case& c : cases) {
        // The 1-bit rectangle reaches column 20, so its source needs more than the 9 columns that
        // are enough for the other cases.
        auto source = Numbered(c.bits, c.bits == 1 ? 40 : 9, 6);
        owl::TRect rect = c.rect;
        auto cut = source->CopyPixel(rect);
        ASSERT_TRUE(cut) << c.bits;
        // CopyPixel writes the moved or clamped edges back into the caller's rectangle, and the
        // row comparison below relies on the corrected bottom.
        EXPECT_EQ(rect, c.adjusted) << c.bits;
        EXPECT_EQ(cut->Width(), c.width) << c.bits;
        EXPECT_EQ(cut->Height(), c.height) << c.bits;
        for (int y = 0; y < c.height; ++y)
            EXPECT_EQ(0, std::memcmp(cut->GetDib()->Row(y),
                                     source->GetDib()->Row(rect.bottom + y) + c.start, c.count))
                << c.bits << " row " << y;
        if (c.bits <= 8) {
            EXPECT_EQ(cut->GetDib()->GetColor(1), source->GetDib()->GetColor(1));
        }
        EXPECT_EQ(cut->GetDib()->NumColors(), c.bits == 24   ? owl::TDib::ColorsTrue
                                              : c.bits == 32 ? owl::TDib::ColorsTrue4
                                                             : source->GetDib()->NumColors());
    }
}

TEST(Raster, CopyPixelOfAnInvertedRectangleCopiesNothing) {
    auto source = Numbered(8, 10, 10);
    // In turn: top below bottom, left beyond right, a rectangle wholly right of the 10 columns,
    // and one without height. Clamping must not turn any of them into a cut.
    for (owl::TRect rect : {owl::TRect{5, 2, 8, 4}, owl::TRect{8, 6, 5, 2},
                            owl::TRect{20, 6, 30, 2}, owl::TRect{0, 0, 10, 0}})
        EXPECT_FALSE(source->CopyPixel(rect));
}

TEST(Raster, CutsCarryTheirShareOfTheArea) {
    for (int system : {0, 1}) {
        XySystem axes(system);
        auto source = Numbered(8, 10, 20); // W 10, H 20
        source->SetArea(tool::Box(1000, 2000, 1100, 2400));
        // Columns 2 to 6 and rows 5 to 15. With axis system 0, X runs from 1000 + 2 * 10 = 1020 to
        // 1060 and Y from 2000 + 5 * 20 = 2100 to 2300, so row 0 lies at the low end of the area.
        owl::TRect rect{2, 15, 6, 5};
        auto cut = source->CopyPixel(rect);
        ASSERT_TRUE(cut);
        if (system == 0) // X along the columns: 10 per pixel; Y along the rows: 20
            EXPECT_EQ(cut->Area(), tool::Box(1020, 2100, 1060, 2300));
        else // X along the rows: 5 per pixel; Y along the columns: 40
            EXPECT_EQ(cut->Area(), tool::Box(1025, 2080, 1075, 2240));
        // The same cut by map coordinates.
        auto byCoord = source->CopyCoord(cut->Area());
        ASSERT_TRUE(byCoord);
        EXPECT_EQ(byCoord->Area(), cut->Area());
        EXPECT_EQ(byCoord->Width(), 4);
    }
    auto flat = Numbered(8, 10, 10);
    flat->SetArea(tool::Box(5, 5, 5, 9)); // no extent in X: no pixel size
    EXPECT_FALSE(flat->CopyCoord(tool::Box(0, 0, 10, 10)));
    // This raster was given no area at all, so map coordinates cannot be turned into pixels.
    auto none = Numbered(8, 10, 10);
    EXPECT_FALSE(none->CopyCoord(tool::Box(0, 0, 10, 10)));
}

TEST(Raster, CreateFromAnImageCopiesRowsWithinBothStrides) {
    for (unsigned int options : {0u, cairn::Image::OptionPad4}) {
        cairn::Image image;
        // Without padding the image rows are shorter than the 16-byte rows of the bitmap. Copying
        // by the bitmap's stride would read past a row of the image, so only the 15 bytes of
        // pixels are compared.
        image.Init(5, 3, cairn::Image::Depth24, options); // 15 or 16 bytes a row
        image.Create();
        for (int y = 0; y < 3; ++y)
            for (std::size_t i = 0; i < 15; ++i)
                image.Row(y)[i] = static_cast<std::uint8_t>(y * 20 + static_cast<int>(i));
        auto raster = RmRaster::Create(image);
        ASSERT_EQ(raster->GetDib()->StrideBytes(), 16);
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(0, std::memcmp(raster->GetDib()->Row(y), image.Row(y), 15)) << y;
    }
    cairn::Image twoBits;
    twoBits.Init(4, 4, cairn::Image::Depth2);
    EXPECT_EQ(KeyOf([&] { RmRaster::Create(twoBits); }), "VA_ERROR:bitmap");
}

TEST(Raster, AssignmentGivesEachRasterItsOwnBitmap) {
    auto a = Numbered(8, 4, 4);
    a->SetArea(tool::Box(0, 0, 4, 4));
    RmRaster b;
    b = *a;
    ASSERT_TRUE(b.GetDib());
    EXPECT_NE(b.GetDib(), a->GetDib());
    EXPECT_EQ(b.Area(), a->Area());
    // Numbered left this byte at 0, so writing 200 through b would show in a if the two shared
    // their pixels.
    b.GetDib()->Row(0)[0] = 200;
    EXPECT_NE(a->GetDib()->Row(0)[0], 200);
    a.reset(); // b's bitmap outlives a
    EXPECT_EQ(b.GetDib()->Row(0)[0], 200);
}

TEST(Raster, ResamplingScalesMirrorsAndMovesThePixels) {
    struct Case {
        const char* what;
        cairn::AffineTransformation t;
        int width, height;
        tool::Box area;
        // Source pixel (column, row) of target pixels (0, 0) and (last, last).
        int firstX, firstY, lastX, lastY;
    };
    // Each target pixel takes the source pixel under its centre, and pixels keep their map size of
    // 1. In "quarter", target pixel 0 has its centre at 0.5, which maps back to 0.5 / 0.25 = 2,
    // and pixel 1 maps back to 6. In "mirror", the first centre, -7.5, maps back to 7.5 and so to
    // column 7.
    const Case cases[] = {
        {"quarter", {0, 0, 0.25, 0, 0, 0.25}, 2, 2, {0, 0, 2, 2}, 2, 2, 6, 6},
        {"shift", {100, 50, 1, 0, 0, 1}, 8, 8, {100, 50, 108, 58}, 0, 0, 7, 7},
        {"mirror", {0, 0, -1, 0, 0, 1}, 8, 8, {-8, 0, 0, 8}, 7, 0, 0, 7},
        {"double", {0, 0, 2, 0, 0, 2}, 16, 16, {0, 0, 16, 16}, 0, 0, 7, 7},
        {"quarter turn", {0, 0, 0, -1, 1, 0}, 8, 8, {-8, 0, 0, 8}, 0, 7, 7, 0},
    };
    // 16 bits are left out because resampling changes that depth; a test of its own covers it.
    for (int bits : {1, 4, 8, 24, 32}) {
        for (const Case& c : cases) {
            auto raster = Numbered(bits, 8, 8);
            raster->SetArea(tool::Box(0, 0, 8, 8));
            // TransformImage replaces the raster's pixels, so the comparison needs a copy taken
            // beforehand.
            const owl::TDib before = *raster->GetDib();
            cairn::AffineTransformation t = c.t;
            ASSERT_TRUE(raster->TransformImage(&t, nullptr)) << c.what;
            const owl::TDib* after = raster->GetDib();
            EXPECT_EQ(after->Width(), c.width) << c.what;
            EXPECT_EQ(after->Height(), c.height) << c.what;
            EXPECT_EQ(after->BitsPixel(), bits);
            EXPECT_EQ(raster->Area(), c.area) << c.what;
            EXPECT_EQ(after->GetPixel(0, 0), before.GetPixel(c.firstX, c.firstY)) << c.what << bits;
            EXPECT_EQ(after->GetPixel(c.width - 1, c.height - 1), before.GetPixel(c.lastX, c.lastY))
                << c.what << bits;
            EXPECT_EQ(raster->GetStride(), after->StrideBytes());
        }
    }
}

TEST(Raster, ResamplingThatCannotBeDoneChangesNothing) {
    auto raster = Numbered(8, 8, 8);
    raster->SetArea(tool::Box(0, 0, 8, 8));
    const owl::TDib* dib = raster->GetDib();
    cairn::AffineTransformation flat(0, 0, 0, 0, 0, 0); // no inverse
    // A refusal has to leave both bitmap and area as they were; the same pointer afterwards shows
    // that no new bitmap was put in place.
    EXPECT_FALSE(raster->TransformImage(&flat, nullptr));
    EXPECT_EQ(raster->GetDib(), dib);
    EXPECT_EQ(raster->Area(), tool::Box(0, 0, 8, 8));
    auto unplaced = Numbered(8, 8, 8);
    cairn::AffineTransformation shift(1, 1, 1, 0, 0, 1);
    EXPECT_FALSE(unplaced->TransformImage(&shift, nullptr));
    // Too large a result is refused before anything is allocated.
    cairn::AffineTransformation huge(0, 0, 1e6, 0, 0, 1e6);
    // At a pixel size of 1 the result would be 8 million pixels on each side. Only the first eight
    // characters are compared, which leaves the detail of the exception open.
    EXPECT_EQ(KeyOf([&] { raster->TransformImage(&huge, nullptr); }).substr(0, 8), "VA_ERROR");
    EXPECT_EQ(raster->GetDib(), dib);
}

TEST(Raster, SixteenBitBitmapsAreResampledAsTwentyFourBits) {
    auto raster = RmRaster::Create(owl::TDib::WithBitCount(4, 4, 16));
    // Pixel 2 starts at byte 4 of its row, and the low five bits of its value are blue. The full
    // value 31 has to widen to 255, not to 31 or 248.
    raster->GetDib()->Row(1)[2 * 2] = 0x1F; // blue at (2, 1)
    raster->SetArea(tool::Box(0, 0, 4, 4));
    cairn::AffineTransformation shift(10, 0, 1, 0, 0, 1);
    ASSERT_TRUE(raster->TransformImage(&shift, nullptr));
    EXPECT_EQ(raster->GetDib()->BitsPixel(), 24);
    EXPECT_EQ(raster->GetDib()->GetPixel(2, 1), owl::TColor(0, 0, 255));
    EXPECT_EQ(raster->GetDib()->GetPixel(1, 1), owl::TColor(0, 0, 0));
}

TEST(Raster, ResamplingMarksTheFileModifiedUnlessAskedNotTo) {
    for (bool quiet : {false, true}) {
        RmRasterFile file;
        RmRaster* raster = file.GetRasters().Add(Numbered(8, 4, 4).release());
        raster->SetArea(tool::Box(0, 0, 4, 4));
        cairn::AffineTransformation t(1, 1, 1, 0, 0, 1);
        t.SetFlags(0x4000 | (quiet ? cairn::Transformation::FlagNoModify : 0));
        // Cleared after the raster was added and placed, so that the flag read below tells only
        // what Transform did.
        file.SetModified(false);
        file.Transform(&t);
        EXPECT_EQ(file.IsModified(), !quiet);
        // Transform clears this flag in the caller's object, which is then used again for
        // TransformArea.
        EXPECT_FALSE(t.HasFlag(0x4000));
        EXPECT_EQ(file.GetArea(nullptr), tool::Box(1, 1, 5, 5));
        // Moving the area alone leaves the bitmap.
        const owl::TDib* dib = raster->GetDib();
        file.TransformArea(&t);
        EXPECT_EQ(raster->GetDib(), dib);
        EXPECT_EQ(file.GetArea(nullptr), tool::Box(2, 2, 6, 6));
    }
}

TEST(RasterList, RemoveTakesTheLastAndRefusesLockedRasters) {
    RmRasterList list;
    EXPECT_EQ(KeyOf([&] { list.Remove(nullptr, true); }), "VA_ERROR_EMPTY_LIST");
    RmRaster* first = list.Add(Numbered(8, 2, 2).release());
    RmRaster* last = list.Add(Numbered(8, 3, 3).release());
    EXPECT_EQ(first->GetParent(), &list);
    last->IncRefCount();
    // A raster with a raised reference count counts as locked. The refusal must come before the
    // list changes, hence the amount of 2 afterwards.
    EXPECT_EQ(KeyOf([&] { list.Remove(nullptr, true); }), "VA_ERROR_FILE_LOCKED");
    EXPECT_EQ(list.Amount(), 2u);
    last->DecRefCount();
    // With false the raster is unlinked and handed to the caller, who then owns it; with true, as
    // below, null comes back.
    std::unique_ptr<RmRaster> taken(list.Remove(nullptr, false));
    EXPECT_EQ(taken.get(), last);
    EXPECT_EQ(taken->GetParent(), nullptr);
    EXPECT_EQ(list.Amount(), 1u);
    EXPECT_EQ(list.Remove(nullptr, true), nullptr);
    EXPECT_EQ(list.Amount(), 0u);
}

TEST(RasterList, AreaIsTheUnionAndFollowsChanges) {
    RmRasterList list;
    list.Add(Numbered(8, 2, 2).release())->SetArea(tool::Box(0, 0, 10, 10));
    EXPECT_EQ(list.GetArea(nullptr), tool::Box(0, 0, 10, 10));
    RmRaster* second = list.Add(Numbered(8, 2, 2).release());
    // The area is set after Add and after the list has already answered once, so a union kept from
    // the first call would be out of date here.
    second->SetArea(tool::Box(20, 5, 30, 40));
    EXPECT_EQ(list.GetArea(nullptr), tool::Box(0, 0, 30, 40));
    list.Remove(second, true);
    // The union shrinks again, which a box that is only ever widened would not do.
    EXPECT_EQ(list.GetArea(nullptr), tool::Box(0, 0, 10, 10));
    VmGraph section;
    section.SetViewKind(VmGraph::ViewSection);
    EXPECT_TRUE(list.GetArea(&section).Empty());
    VmGraph plan;
    EXPECT_EQ(list.GetArea(&plan), tool::Box(0, 0, 10, 10));
}

TEST(RasterList, PaintStopsAfterTheRasterThatWasCancelled) {
    RmRasterList list;
    for (int i = 0; i < 3; ++i)
        list.Add(Numbered(8, 2, 2).release())->SetArea(tool::Box(i, 0, i + 1, 1));
    VmGraph graph;
    VmRecordingPaint paint(&graph);
    paint.CancelAfter(2);
    list.Paint(&paint);
    EXPECT_EQ(paint.Count("Dib"), 2);
    VmRecordingPaint all(&graph);
    list.Paint(&all);
    ASSERT_EQ(all.Count("Dib"), 3);
    // Colour 0 of Numbered is (0, 0, 255); the recording prints blue first, hence FF0000.
    EXPECT_EQ(all.Calls()[1], "Dib 1.000 0.000 2.000 1.000 2x2 bits=8 colour0=FF0000");
}

} // namespace
