/*
 * Checks that the settings records RmNormalize and RmTextConvert keep their values through
 * construction, copying and a save and load by way of cairn::Config. For the file round trips a
 * filled record is saved into a named section, the raw text of the file is compared, and a second
 * Config built from the same path feeds a fresh record. Loading from a section without the keys is
 * checked too, since numbers and texts behave differently there.
 */
#include <gtest/gtest.h>

#include "support/temp.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/cairn/settings.h"
#include "tarn/normalize/normalize.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// None of these values equals what a new record holds, so a field that a copy, a save or a load
// drops shows up as a difference in ExpectSame.
RmNormalize Filled() {
    RmNormalize s(0x4160);
    s.SetLineOrientation(-1);
    s.SetRotateMode(3);
    s.SetSameOptions(0x400);
    s.SetSortKeys("T3,T4");
    s.SetAreaCodes("101,102;P.*");
    s.SetAreaCity("091");
    s.SetAreaFormats("A-B-C-D;K");
    return s;
}

// Compares through the getters with EXPECT rather than ASSERT, so one run reports each field that
// differs. A new setting needs a line here and a value in Filled, or its loss goes unnoticed.
void ExpectSame(const RmNormalize& a, const RmNormalize& b) {
    EXPECT_EQ(a.GetFlags(), b.GetFlags());
    EXPECT_EQ(a.GetLineOrientation(), b.GetLineOrientation());
    EXPECT_EQ(a.GetRotateMode(), b.GetRotateMode());
    EXPECT_EQ(a.GetSameOptions(), b.GetSameOptions());
    EXPECT_EQ(a.GetSortKeys(), b.GetSortKeys());
    EXPECT_EQ(a.GetAreaCodes(), b.GetAreaCodes());
    EXPECT_EQ(a.GetAreaCity(), b.GetAreaCity());
    EXPECT_EQ(a.GetAreaFormats(), b.GetAreaFormats());
}

TEST(NormalizeSettings, ConstructAndCopy) {
    const RmNormalize empty;
    EXPECT_EQ(empty.GetFlags(), 0u);
    EXPECT_EQ(empty.GetLineOrientation(), 1);
    EXPECT_EQ(empty.GetRotateMode(), 0);
    EXPECT_EQ(empty.GetSameOptions(), 0);
    EXPECT_EQ(RmNormalize(0x20).GetFlags(), 0x20u);

    const RmNormalize s = Filled();
    const RmNormalize copy(s);
    ExpectSame(copy, s);
    RmNormalize assigned;
    assigned = s;
    ExpectSame(assigned, s);
}

TEST(NormalizeSettings, StepMaskRule) {
    struct Case {
        unsigned int flags, mask, steps;
    };
    // A zero mask means no restriction and gives back the flags; otherwise only bits set in both
    // remain. So 0x21 with mask 0x20 gives 0x20, and with 0x100 gives 0.
    const Case cases[] = {{0x21, 0, 0x21},
                          {0x21, 0x20, 0x20},
                          {0x21, 0x100, 0},
                          {0, 0x20, 0},
                          {0x4fff, 0xffffffff, 0x4fff}};
    for (const Case& c : cases)
        EXPECT_EQ(RmNormalize(c.flags).Steps(c.mask), c.steps) << c.flags << " " << c.mask;
}

TEST(NormalizeSettings, SavesAndLoadsThroughTheStoreFile) {
    const auto path = tarn::test::TempPath("normalize.ini");
    {
        // The block ends this Config before the file is read, so the text compared below is what
        // is on disk once the writer is gone.
        cairn::Config config{cairn::Path(path.string())};
        Filled().Save(&config, "NORMALIZE");
    }
    const std::string text = ReadFile(path);
    // Pins key names, their order and the number format: flags 0x4160 are written in decimal as
    // 16736 and 0x400 as 1024. Renaming or reordering a key fails here even if loading still
    // works.
    EXPECT_EQ(text, "[NORMALIZE]\n"
                    "NormalizeAreaCode=101,102;P.*\n"
                    "NormalizeAreaCity=091\n"
                    "NormalizeAreaFormat=A-B-C-D;K\n"
                    "NormalizeFlag=16736\n"
                    "NormalizeRotate=3\n"
                    "NormalizeSort=T3,T4\n"
                    "NormalizeLine=-1\n"
                    "NormalizeSame=1024\n");
    cairn::Config config{cairn::Path(path.string())};
    RmNormalize loaded;
    loaded.Load(&config, "NORMALIZE");
    ExpectSame(loaded, Filled());
    std::filesystem::remove(path);
}

TEST(NormalizeSettings, MissingKeys) {
    // From an empty section: the numbers become 0 (line orientation too), the texts
    // keep their values.
    cairn::Config config;
    // Starts from a filled record, so the zeros below can only come from Load.
    RmNormalize s = Filled();
    s.Load(&config, "NORMALIZE");
    EXPECT_EQ(s.GetFlags(), 0u);
    EXPECT_EQ(s.GetLineOrientation(), 0);
    EXPECT_EQ(s.GetRotateMode(), 0);
    EXPECT_EQ(s.GetSameOptions(), 0);
    EXPECT_EQ(s.GetSortKeys(), "T3,T4");
    EXPECT_EQ(s.GetAreaCodes(), "101,102;P.*");
    EXPECT_EQ(s.GetAreaCity(), "091");
    EXPECT_EQ(s.GetAreaFormats(), "A-B-C-D;K");

    // Only "NormalizeLine" missing: a new record (orientation 1) loads 0.
    cairn::Config partial;
    partial.SetInt("OTHER", "NormalizeFlag", 0x20);
    RmNormalize loaded;
    loaded.Load(&partial, "OTHER");
    EXPECT_EQ(loaded.GetFlags(), 0x20u);
    EXPECT_EQ(loaded.GetLineOrientation(), 0);
}

TEST(TextConvertSettings, ConstructLoadAndSave) {
    const RmTextConvert fresh(4);
    EXPECT_EQ(fresh.GetMode(), 4);
    EXPECT_EQ(fresh.GetFlag(), 1);
    EXPECT_EQ(fresh.GetDistance(), 0.0);
    EXPECT_EQ(RmTextConvert().GetMode(), 0);

    RmTextConvert s(2);
    s.SetCode("TX");
    s.SetPoint("P1");
    // Three decimals are kept in the file: 1.23456 is written as 1.235, and that rounded value is
    // what the loaded record is compared with.
    s.SetDistance(1.23456);
    s.SetFlag(7);
    const RmTextConvert copy(s);
    EXPECT_EQ(copy.GetCode(), "TX");
    EXPECT_EQ(copy.GetFlag(), 7);

    const auto path = tarn::test::TempPath("text.ini");
    {
        cairn::Config config{cairn::Path(path.string())};
        s.Save(&config, "CONVERT");
    }
    EXPECT_EQ(ReadFile(path), "[CONVERT]\n"
                              "TextConvertMode=2\n"
                              "TextConvertFlag=7\n"
                              "TextConvertDist=1.235\n"
                              "TextConvertCode=TX\n"
                              "TextConvertPoint=P1\n");
    cairn::Config config{cairn::Path(path.string())};
    RmTextConvert loaded;
    loaded.Load(&config, "CONVERT");
    EXPECT_EQ(loaded.GetMode(), 2);
    EXPECT_EQ(loaded.GetFlag(), 7);
    EXPECT_DOUBLE_EQ(loaded.GetDistance(), 1.235);
    EXPECT_EQ(loaded.GetCode(), "TX");
    EXPECT_EQ(loaded.GetPoint(), "P1");
    std::filesystem::remove(path);

    // Missing keys: mode 0, flag 1, distance 0, the texts stay.
    cairn::Config empty;
    // The record still holds mode 2 and flag 7 from the file, so the values below prove that Load
    // replaced them. The flag falls back to 1, unlike the numbers of RmNormalize, which become 0.
    loaded.Load(&empty, "CONVERT");
    EXPECT_EQ(loaded.GetMode(), 0);
    EXPECT_EQ(loaded.GetFlag(), 1);
    EXPECT_EQ(loaded.GetDistance(), 0.0);
    EXPECT_EQ(loaded.GetCode(), "TX");
    EXPECT_EQ(loaded.GetPoint(), "P1");
}

} // namespace
