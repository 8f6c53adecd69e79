// Points with very many attributes: a CSV row of 100,000 columns imports, saves and
// loads again in time linear in its columns, with every value kept.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/files/pointcsv.h"
#include "tarn/model/attrib.h"
#include "tarn/model/point.h"
#include "tarn/model/pointlist.h"

namespace {

// At this width any step that searches all earlier columns for each new one would need billions of
// comparisons, and the test would visibly drag.
constexpr int kColumns = 100000;

std::string WideCsv() {
    std::string csv = "X,Y,Z,code";
    for (int i = 0; i < kColumns; ++i)
        csv += ",A" + std::to_string(i);
    csv += "\n1,2,3,GS";
    // Multiples of 7 are negative, so A7 is "-7", while A99999 stays positive because 99999 leaves
    // 4 when divided by 7.
    for (int i = 0; i < kColumns; ++i)
        csv += "," + std::to_string(i % 7 == 0 ? -i : i);
    csv += "\n";
    return csv;
}

// The exact count also shows that X, Y, Z and the code column are not stored as free attributes.
void ExpectAllValues(const RmPoint& point) {
    int count = 0;
    for (const RmAttrib* a = point.FirstAttrib(); a; a = point.NextAttrib(a))
        ++count;
    EXPECT_EQ(count, kColumns);
    EXPECT_EQ(point.GetString(tarn::field::T3), "GS");
    EXPECT_EQ(point.GetString("A0"), "0");
    EXPECT_EQ(point.GetString("A7"), "-7");
    EXPECT_EQ(point.GetString("A99999"), "99999");
    // Columns keep their order.
    EXPECT_EQ(point.FirstAttrib()->GetId(), "A0");
}

TEST(WideRecord, ImportSaveAndLoadKeepEveryColumn) {
    std::istringstream in(WideCsv());
    RmMapFile file;
    ASSERT_EQ(RmImportPoints(in, file), 1u);
    ASSERT_EQ(file.GetPoints()->Amount(), 1u);
    ExpectAllValues(*file.GetPoints()->First());

    // Both versions are written from the same map, so the first Write must not alter it.
    for (VmFileVersion version : {VmVersion23, VmVersion28}) {
        std::ostringstream out;
        {
            // The block ends the output object before the stream is read, so whatever it writes at
            // its end is in the bytes.
            VmOutput output(out, version);
            file.Write(output, nullptr);
        }
        const std::string bytes = out.str();
        auto back = RmMapFile::FromBytes(bytes.data(), bytes.size());
        ASSERT_EQ(back->GetPoints()->Amount(), 1u) << version;
        ExpectAllValues(*back->GetPoints()->First());
    }
}

} // namespace
