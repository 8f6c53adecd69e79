#include <gtest/gtest.h>

#include <string>

#include "tarn/base/constants.h"
#include "tarn/codes/codefile.h"
#include "tarn/model/attrib.h"
#include "tarn/model/data.h"

namespace {

const std::string kExample = std::string(TARN_SOURCE_DIR) + "/examples/site.cod";

// A manhole point: SHAPE as an enumeration number, COVER as free text.
RmData Manhole() {
    RmData data;
    data.SetString(tarn::field::T3, "MH");
    data.SetString("NOTE", "checked");
    data.AddAttrib(new RmAttrib("SHAPE", 2, true), nullptr);
    data.SetString("COVER", "112.95");
    data.AddAttrib(new RmAttrib("LOST", 7, true), nullptr); // no definition anywhere
    return data;
}

TEST(ShownValue, AttributesThroughTheCodeFile) {
    RmCodeFile file{cairn::Path(kExample)};
    RmData data = Manhole();
    struct Case {
        const char* code;
        const char* id;
        unsigned int options;
        const char* shown; // "" means GetDataValue gives false
    };
    const Case cases[] = {
        {"MH", "SHAPE", 8, "square"},
        {"MH", "SHAPE", 4, "2"},
        {"MH", "SHAPE", 1 | 8, "SHAPE=square"},
        {"MH", "SHAPE", 2 | 8, "Shape=square"},
        {"MH", "SHAPE", 1 | 2 | 8, "SHAPE=Shape=square"},
        {"MH", "COVER", 2 | 8, "Cover level=112.95"},
        {"GS", "COVER", 2 | 4, "COVER=112.95"}, // no definition under GS: the id
        {"GS", "NOTE", 2 | 4, "Note=checked"},  // NOTE is inherited from #DEFAULT
        {"MH", "LOST", 8, ""},                  // enumeration without definition
        {"MH", "SHAPE", 0, ""},
        {"MH", "MISSING", 8, ""},
        {"ZZZ", "SHAPE", 2 | 8, ""}, // system code "***" has no SHAPE
    };
    for (const Case& c : cases) {
        std::string out = "stale";
        EXPECT_EQ(data.GetDataValue(&file, c.code, c.id, out, c.options), *c.shown != 0)
            << c.code << " " << c.id << " " << c.options;
        EXPECT_EQ(out, c.shown) << c.code << " " << c.id << " " << c.options;
    }
    // Without a code file an enumeration shows its number.
    std::string out;
    EXPECT_TRUE(data.GetDataValue(nullptr, "MH", "SHAPE", out, 8));
    EXPECT_EQ(out, "2");

    EXPECT_DOUBLE_EQ(data.GetDataReal(&file, "MH", "COVER"), 112.95);
    EXPECT_EQ(data.GetDataInt(&file, "MH", "COVER"), 112);
    EXPECT_EQ(data.GetDataInt(&file, "MH", "MISSING"), 0);
    EXPECT_DOUBLE_EQ(data.GetDataReal(&file, "MH", "SHAPE"), 0.0); // shown as "square"
}

TEST(ShownValue, FieldsThroughTheCodeFile) {
    RmCodeFile file{cairn::Path(kExample)};
    RmData data;
    data.SetString(tarn::field::T3, "MH");
    data.SetString(tarn::field::T2, "17");
    data.SetString(tarn::field::T6, "XYZ"); // no code in the T6 list
    struct Case {
        int index;
        unsigned int options;
        const char* shown;
    };
    const Case cases[] = {
        {2, 8, "Manhole"},
        {2, 0, "MH"},
        {2, 1 | 8, "T3=Manhole"},
        {2, 2 | 8, "Feature codes=Manhole"},
        {1, 2, "Line number=17"},
        {1, 8, "17"}, // no code 17: the text
        {5, 8, "XYZ"},
        {3, 8, ""},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(data.GetFieldValue(&file, c.index, out, c.options), *c.shown != 0) << c.index;
        EXPECT_EQ(out, c.shown) << c.index << " " << c.options;
    }
    // T3 falls back to the system codes.
    data.SetString(tarn::field::T3, "ABC");
    std::string out;
    EXPECT_TRUE(data.GetFieldValue(&file, 2, out, 8));
    EXPECT_EQ(out, "Other three-letter code");
}

TEST(ShownValue, SortAttribsFollowsTheCode) {
    RmCodeFile file{cairn::Path(kExample)};
    RmData data = Manhole();
    data.SortAttribs(file.FindCode(2, "MH"));
    std::string order;
    for (const RmAttrib* a = data.AttribChain(); a; a = a->GetNext())
        order += a->GetId() + " ";
    // MH defines COVER, SHAPE, DIAMETER, then inherits QUALITY, NOTE.
    EXPECT_EQ(order, "COVER SHAPE NOTE T3 LOST ");
    data.SortAttribs(nullptr); // no code: nothing moves
    std::string again;
    for (const RmAttrib* a = data.AttribChain(); a; a = a->GetNext())
        again += a->GetId() + " ";
    EXPECT_EQ(again, order);
}

} // namespace
