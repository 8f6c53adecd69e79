/*
 * Builds sections and section lists from short literal descriptions and turns a record into its
 * bytes for a chosen file version, so that the section tests can compare stored and read data.
 */
#pragma once

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

#include "platform/fellbase/stream.h"
#include "tarn/sections/section.h"
#include "tarn/sections/sectionlist.h"

namespace tarn::test {

inline constexpr VmFileVersion kSectionVersions[] = {VmVersion18, VmVersion23, VmVersion28};

// A section at a chainage and plan position; Z only when given.
struct SectionAt {
    double a, x, y;
    double z = 0;
    bool hasZ = false;
    int type = RmSection::TypeSection;
};

inline RmSection* NewSection(const SectionAt& s) {
    auto* section = new RmSection(static_cast<char>(s.type));
    section->Set(s.x, s.y);
    // A section without hasZ must stay without a height: tests tell a missing Z from a Z of 0.
    if (s.hasZ)
        section->SetZ(s.z);
    section->SetA(s.a);
    return section;
}

inline std::unique_ptr<RmSectionList> MakeSections(std::initializer_list<SectionAt> sections) {
    auto list = std::make_unique<RmSectionList>();
    for (const SectionAt& s : sections)
        list->Add(NewSection(s));
    return list;
}

template <class Record> std::string WriteSection(const Record& record, VmFileVersion version) {
    std::ostringstream os;
    VmOutput out(os, version);
    // The one-argument Write is taken where it compiles; otherwise null goes in as the second
    // argument.
    if constexpr (requires { record.Write(out); })
        record.Write(out);
    else
        record.Write(out, nullptr);
    // Flushed before os is read, so that no bytes are left behind in out.
    out.Flush();
    return os.str();
}

} // namespace tarn::test
