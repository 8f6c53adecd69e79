// Builds a map file in memory and takes it through delimited text and LandXML with the
// installed library; exit 0 when the point and the line came back and the library's
// version is the package's.
#include <cstdio>
#include <cstring>
#include <sstream>

#include "tarn/tarn.h"

int main() {
    auto file = RmMapFile::Create();
    file->GetPoints()->Add(new RmPoint(VmCoord(1, 2, 3), RmListPoint::TypeListPoint));
    std::ostringstream csv;
    RmExportPoints(*file, csv);
    auto again = RmMapFile::Create();
    std::istringstream in(csv.str());
    if (RmImportPoints(in, *again) != 1 || RmSummarize(*again).points != 1) {
        std::puts("the point did not come back");
        return 1;
    }

    RmData data;
    data.SetString(tarn::field::T2, "7");
    file->GetLines()->Add(new RmLine(data, VmCoord(0, 0), VmCoord(10, 0)));
    std::ostringstream xml;
    RmLandXmlOptions options;
    options.alignment = "7";
    RmExportLandXml(*file, xml, options);
    auto fromXml = RmMapFile::Create();
    std::istringstream xmlIn(xml.str());
    const RmLandXmlCounts counts = RmImportLandXml(xmlIn, *fromXml);
    if (counts.points != 1 || counts.alignments != 1) {
        std::puts("the LandXML document did not come back");
        return 1;
    }

#ifdef TARN_EXPECTED_VERSION
    if (std::strcmp(tarn::Version(), TARN_EXPECTED_VERSION) != 0) {
        std::printf("the library is %s, the package %s\n", tarn::Version(), TARN_EXPECTED_VERSION);
        return 1;
    }
#endif
    std::printf("tarnlib %s\n", tarn::Version());
    return 0;
}
