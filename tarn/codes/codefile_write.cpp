// Writing the code file text. Reals go out in fixed notation (the stream's), with
// two decimals unless a row says otherwise.

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/symbol.h"
#include "platform/owl/color.h"
#include "tarn/codes/codefile.h"
#include "tarn/model/attrib.h"

namespace {

constexpr const char* kIndent = "      ";

// The decimals a range is written with.
int RangeDecimals(int decimals) {
    if (decimals == 0)
        return 0;
    if (decimals >= 1 && decimals <= 15)
        return decimals;
    return 2;
}

void WriteBound(VmOutput& out, double value, int decimals) {
    if (decimals == 0) {
        // Whole numbers, cut towards zero; bounds beyond the long range keep their
        // digits through the real output.
        if (value > -9.0e18 && value < 9.0e18)
            out << static_cast<long>(value);
        else
            out << value;
    } else {
        out.SetPrecision(decimals);
        out << value;
        out.SetPrecision(2);
    }
}

void WriteDrawRow(VmOutput& out, const RmDrawData& draw, unsigned int number,
                  const std::string& attr, double factor) {
    out << kIndent << (draw.GetName().empty() ? std::string("0") : draw.GetName()) << ','
        << draw.GetColorIndex() << ',' << static_cast<double>(draw.GetFirstSize()) << ','
        << static_cast<double>(draw.GetThirdSize()) << ','
        << static_cast<double>(draw.GetSecondSize()) << ',' << number;
    if (!attr.empty()) {
        out << ',' << attr << ',';
        out.SetPrecision(3);
        out << factor;
        out.SetPrecision(2);
    }
    out.EndLine();
}

void WriteDefinition(VmOutput& out, const RmAttribData& d) {
    out << kIndent << d.id << ',' << d.name;
    for (const RmString* s = d.First(); s; s = s->GetNext())
        out << ',' << s->number << '=' << s->text;
    if (d.flags & RmAttribData::FlagAny) {
        out << ",*";
        if (d.minimum != d.maximum) {
            int decimals = RangeDecimals(d.decimals);
            out << '<';
            WriteBound(out, d.minimum, decimals);
            out << '<';
            WriteBound(out, d.maximum, decimals);
            out << '<';
        }
    }
    if (d.defaultValue != 0)
        out << " @DEF=" << d.defaultValue;
    out.EndLine();
}

} // namespace

void RmCode::Write(VmOutput& out) const {
    char code[16];
    if (code_.size() < 5) {
        std::snprintf(code, sizeof code, "%5s", code_.c_str());
        out << code;
    } else {
        out << code_;
    }
    out << ' ' << GetNameString();
    out.EndLine();

    WriteDrawRow(out, *pointDraw_, pointDraw_->GetFlags(), pointSizeAttr_, pointSizeFactor_);
    WriteDrawRow(out, *lineDraw_, lineDraw_->GetFlags(), lineWidthAttr_, lineWidthFactor_);
    // One number carries the code's kind and surface bits and the area's other draw
    // flags; the reader splits it again.
    unsigned int kinds = GetFlags() & FlagFileMask;
    unsigned int areaNumber =
        kinds ? kinds | (areaDraw_->GetFlags() & ~FlagFileMask) : areaDraw_->GetFlags();
    WriteDrawRow(out, *areaDraw_, areaNumber, std::string(), 0.0);
    out << kIndent << "0\n";

    bool header = false;
    for (const RmAttribData* d = firstAttrib_; d; d = d->next) {
        if (d->flags & RmAttribData::FlagMacro)
            continue;
        if (!header) {
            out << kIndent << "ATTR\n";
            header = true;
        }
        WriteDefinition(out, *d);
    }
    out.EndLine();
}

void RmCodeList::Write(VmOutput& out) const {
    for (const RmCode* code = First(); code != End(); code = code->GetNext())
        code->Write(out);
}

void RmCodeFile::Write(VmOutput& out) const {
    out.SetPrecision(2);
    out << "[common]\n\nVersion=" << (out.Version() == VmVersion28 ? 6 : 5) << "\n\n[color]\n\n";
    for (int i = 0; i < ColorCount; ++i) {
        tool::Color color = GetColor(i);
        char hex[16];
        std::snprintf(hex, sizeof hex, "%06X",
                      static_cast<unsigned int>(owl::TColor(color).GetValue()));
        out << i << ' ' << hex << '\n'
            << color.GetRed() << ',' << color.GetGreen() << ',' << color.GetBlue() << "\n\n";
    }
    out << "[font]\n\n";
    fonts_->Write(out);
    out << "[symbol]\n\n";
    symbols_->Write(out);
    for (int i = 0; i < CodeListCount; ++i) {
        out << "[t" << i + 1 << "] " << lists_[i]->GetTitle() << "\n\n";
        lists_[i]->Write(out);
    }
    out << "[system] " << system_->GetTitle() << "\n\n";
    system_->Write(out);
}

void RmCodeFile::Write(VmFileVersion version) const {
    if (name_.Empty())
        throw Exception("VA_ERROR_FILE_WRITE", "the code file has no name");
    // Written beside the file and renamed over it only when complete, so a failed
    // write never destroys the code file that was there.
    cairn::Path temporary = name_.TemporaryName();
    {
        std::ofstream file(temporary.String(), std::ios::binary | std::ios::trunc);
        if (!file)
            throw Exception("VA_ERROR_FILE_WRITE", name_.String());
        try {
            VmOutput out(file, version);
            Write(out);
            file.flush();
            if (!file)
                throw Exception("VA_ERROR_FILE_WRITE", name_.String());
        } catch (...) {
            file.close();
            temporary.Delete();
            throw;
        }
    }
    if (!temporary.Rename(name_)) {
        temporary.Delete();
        throw Exception("VA_ERROR_FILE_WRITE", name_.String());
    }
    SetModified(false);
}

void RmCodeFile::Write(const cairn::Path& path, VmFileVersion version) {
    name_ = path;
    Write(version);
}
