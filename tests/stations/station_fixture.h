/*
 * Builds the sample objects shared by the station tests, from a single observation up to a whole
 * file. The builders nest: a file takes stations, a station takes references and survey points,
 * and these take observations. Parts are created on the heap and handed to their parent through
 * Add or AddSurvey. Sizes, counts and coordinates made here appear as literal numbers in the
 * tests, so a changed value has to be followed there.
 */
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "tarn/base/constants.h"
#include "tarn/stations/stationfile.h"

namespace tarn::test {

// The caller owns the result until it is added to a reference.
inline RmObs* MakeObs(double first, double second, double distance, double extra = 0) {
    RmObs* obs = RmObs::Create();
    obs->Set(first, second, distance, VmPolar::SetAll);
    obs->SetExtra(extra);
    return obs;
}

inline RmReference* MakeReference(const char* number, double x, double y, int observations) {
    RmReference* reference = RmReference::Create();
    reference->Set(x, y, 10.5);
    reference->SetString(tarn::field::T4, number);
    reference->SetString(tarn::field::T3, "REF");
    reference->SetValue(1.25);
    // Observation i gets first value 100 + i, distance 50 + i and extra 0.5 * i, so each can be
    // told from its neighbours.
    for (int i = 0; i < observations; ++i)
        reference->Add(MakeObs(100.0 + i, 99.5, 50.0 + i, 0.5 * i));
    return reference;
}

// A station at (1000, 2000) with references "11" and "12" and two survey points.
inline RmStation* MakeStation(const char* number = "1", double x = 1000, double y = 2000) {
    RmStation* station = RmStation::Create();
    station->GetPoint().Set(x, y, 400);
    station->GetPoint().SetString(tarn::field::T4, number);
    station->GetPoint().SetString("OPERATOR", "ab");
    // Value 1 stays unset between two set ones.
    station->SetValue(0, 1.6);
    station->SetValue(2, -3.5);
    station->SetWord(0, 7);
    station->SetWord(1, 0x1234);
    station->Add(MakeReference("11", x + 100, y, 2));
    station->Add(MakeReference("12", x, y + 100, 1));
    station->AddSurvey(MakeReference("101", x + 10, y + 10, 1));
    // A survey point without observations, so an empty chain is covered too. Each station thus
    // holds 2 + 1 + 1 + 0 = 4 observations.
    station->AddSurvey(MakeReference("102", x - 10, y + 20, 0));
    return station;
}

// Two stations and two ordinary points.
inline std::unique_ptr<RmStationFile> MakeStationFile() {
    auto file = RmStationFile::Create();
    file->GetFilePoint().SetString("PROJECT", "north");
    file->GetStations()->Add(MakeStation("1", 1000, 2000));
    file->GetStations()->Add(MakeStation("2", 1300, 2100));
    RmPoint* p = RmPoint::Create(VmCoord(990, 1990, 398), RmListPoint::TypeListPoint);
    p->SetString(tarn::field::T4, "900");
    file->GetPoints()->Add(p);
    // Has neither Z nor number, unlike the point before it.
    file->GetPoints()->Add(RmPoint::Create(VmCoord(1500, 2500), RmListPoint::TypeListPoint));
    return file;
}

// Serialises a complete file, header included, in the given version.
inline std::string Bytes(const RmStationFile& file, VmFileVersion version) {
    std::ostringstream os;
    VmOutput out(os, version);
    file.Write(out, nullptr);
    out.Flush();
    return os.str();
}

} // namespace tarn::test
