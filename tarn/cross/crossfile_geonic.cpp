#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>

#include "platform/cairn/replacefile.h"
#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"
#include "tarn/cross/cross.h"
#include "tarn/cross/crossfile.h"
#include "tarn/profiles/profile.h"
#include "tarn/profiles/profilepoint.h"

namespace {

// Item flags after which the numbering of a profile's points starts again: the gap
// flag and the centre flag.
constexpr unsigned int kRestartFlags = 0x9000;
constexpr long long kCodeBase = 9000;

// One line in printf's rules. The widths are minimum widths: a value that does not
// fit makes its field, and so the line, longer.
template <class... Args> void Line(std::ostream& out, const char* format, Args... args) {
    char small[128];
    const int size = std::snprintf(small, sizeof small, format, args...);
    if (size < 0)
        throw Exception(tarn::key::FileWrite, "the line cannot be formatted");
    if (static_cast<std::size_t>(size) < sizeof small) {
        out.write(small, size);
        return;
    }
    std::string large(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(large.data(), large.size(), format, args...);
    out.write(large.data(), size);
}

// The profile's T1 read as a decimal number (0 when it does not begin with one)
// plus 9000, as text. A number beyond the range of long long is taken as its
// nearest end, and the sum stops there too rather than wrap.
std::string DefaultCode(const std::string& t1) {
    const long long number = std::strtoll(t1.c_str(), nullptr, 10);
    const long long code = number > std::numeric_limits<long long>::max() - kCodeBase
                               ? std::numeric_limits<long long>::max()
                               : number + kCodeBase;
    return std::to_string(code);
}

void WriteProfile(std::ostream& out, const RmCross& cross, const RmProfile& profile, bool along,
                  VmControl* control) {
    const std::string t1 = profile.GetString(tarn::field::T1);
    const std::string code = DefaultCode(t1);
    long number = 1;
    for (const RmProfilePoint* p = profile.First(); p != profile.End(); p = p->GetNext()) {
        if ((p->GetFlags() & kRestartFlags) != 0)
            number = 1;
        const std::string t3 = p->GetString(tarn::field::T3);
        const char* point = t3.empty() ? code.c_str() : t3.c_str();
        if (along) {
            Line(out, "%8s%8s%8s%8ld%14.3lf%14.3lf%14.3lf\n", t1.c_str(), "1", point, number,
                 p->GetA(), p->GetB(), p->Z());
            if (control)
                control->Step(-1, {});
        } else {
            Line(out, "%8s%8.2lf%8s%8ld%14.3lf%14.3lf%14.3lf\n", t1.c_str(), cross.GetChainage(),
                 point, number, cross.GetChainage(), p->GetA(), p->Z());
        }
        ++number;
    }
}

} // namespace

void RmCrossFile::WriteGeonic(const cairn::Path& path, VmControl* control) const {
    cairn::ReplaceFile file(path);
    if (!file.Open())
        throw Exception(tarn::key::FileOpen, path.String() + ": " + file.Error());
    std::ostream& out = file.Stream();
    const bool along = IsProfileFile();
    for (const RmCross* cross = list_->First(); cross != list_->End(); cross = cross->GetNext()) {
        for (const RmProfile* profile = cross->First(); profile != cross->End();
             profile = profile->GetNext())
            WriteProfile(out, *cross, *profile, along, control);
        if (!out)
            break;
        if (control && !along)
            control->Step(-1, {});
    }
    if (!out) {
        file.Discard();
        throw Exception(tarn::key::FileWrite, path.String() + ": the file cannot be written");
    }
    if (!file.Commit())
        throw Exception(tarn::key::FileWrite, path.String() + ": " + file.Error());
}
