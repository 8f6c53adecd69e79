// Builds a map file in memory, saves it to bytes and loads it again through the
// installed library; exit 0 when the point came back.
#include <cstdio>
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
    std::printf("tarnlib %s\n", tarn::Version());
    return 0;
}
