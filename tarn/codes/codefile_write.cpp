// Writing the code file text. Reals go out in fixed notation with two decimals
// (factors three, range bounds their definition's count), and with more where a
// value needs them to read back unchanged.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/cairn/replacefile.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/symbol.h"
#include "platform/owl/color.h"
#include "tarn/base/constants.h"
#include "tarn/codes/codefile.h"
#include "tarn/model/attrib.h"

namespace {

constexpr const char* kIndent = "      ";
constexpr int kMaxDecimals = 17;

std::string Format(const char* format, int decimals, double value) {
    int n = std::snprintf(nullptr, 0, format, decimals, value);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, decimals, value);
    return text;
}

bool ReadsBack(const std::string& text, double value, bool asFloat) {
    double back = std::strtod(text.c_str(), nullptr);
    return asFloat ? static_cast<float>(back) == static_cast<float>(value) : back == value;
}

// Decimals that a value needs, at least the given ones, so that its fixed text reads
// back as the same value: a size of 0.004 written with two decimals would come back
// as 0 and then as the first size.
int NeededDecimals(double value, int decimals, bool asFloat) {
    for (int d = decimals; d <= kMaxDecimals; ++d)
        if (ReadsBack(Format("%.*f", d, value), value, asFloat))
            return d;
    return kMaxDecimals;
}

// A value that no fixed text of up to kMaxDecimals decimals gives back (1e-30) in
// exponent form, with the fewest mantissa digits that read back and the mantissa
// written without a point ("15e-31") or, with decimals, as digits, a point and that
// many zeros ("15.00e-31"): the reader counts a range's decimals from the digits
// after a point, so the form keeps the count as well as the value.
std::string Exponent(double value, int decimals, bool asFloat) {
    for (int precision = 0; precision <= kMaxDecimals; ++precision) {
        const std::string text = Format("%.*e", precision, value);
        if (!ReadsBack(text, value, asFloat))
            continue;
        const std::size_t e = text.find('e');
        std::string mantissa = text.substr(0, e);
        int exponent = std::atoi(text.c_str() + e + 1);
        if (std::size_t point = mantissa.find('.'); point != std::string::npos) {
            exponent -= static_cast<int>(mantissa.size() - point - 1);
            mantissa.erase(point, 1);
        }
        if (decimals > 0)
            mantissa += "." + std::string(static_cast<std::size_t>(decimals), '0');
        return mantissa + "e" + std::to_string(exponent);
    }
    return Format("%.*g", kMaxDecimals, value);
}

// Fixed notation with at least the given decimals, more where the value needs them,
// and the exponent form for a value that fixed notation cannot give back.
std::string Fixed(double value, int decimals, bool asFloat = false) {
    const int needed = NeededDecimals(value, decimals, asFloat);
    std::string text = Format("%.*f", needed, value);
    return ReadsBack(text, value, asFloat) ? text : Exponent(value, 0, asFloat);
}

// A range bound written with exactly the range's decimals, so that the reader finds
// the same count again; a bound that those decimals do not give back (0.125 with one
// decimal, a fraction where whole numbers are written) goes out in exponent form.
std::string Bound(double value, int decimals) {
    const double written = decimals == 0 ? std::trunc(value) : value;
    std::string text = Format("%.*f", decimals, written);
    return ReadsBack(text, value, false) ? text : Exponent(value, decimals, false);
}

std::string Size(float size) {
    return Fixed(size, 2, true);
}

// The decimals a range is written with: the definition's count, 2 for a count that
// makes no sense.
int RangeDecimals(int decimals) {
    if (decimals >= 0 && decimals <= kMaxDecimals)
        return decimals;
    return 2;
}

void WriteDrawRow(VmOutput& out, const RmDrawData& draw, unsigned int number,
                  const std::string& attr, double factor) {
    out << kIndent << (draw.GetName().empty() ? std::string("0") : draw.GetName()) << ','
        << draw.GetColorIndex() << ',' << Size(draw.GetFirstSize()) << ','
        << Size(draw.GetThirdSize()) << ',' << Size(draw.GetSecondSize()) << ',' << number;
    if (!attr.empty())
        out << ',' << attr << ',' << Fixed(factor, 3);
    out.EndLine();
}

void WriteDefinition(VmOutput& out, const RmAttribData& d) {
    out << kIndent << d.id << ',';
    const bool any = (d.flags & RmAttribData::FlagAny) != 0;
    // The reader takes the name after a first "="; a name that holds one, or an
    // empty name that would end the row in a "," (which continues the row in the
    // next line), goes out behind one.
    if (d.name.find('=') != std::string::npos ||
        (d.name.empty() && !d.First() && !any && d.defaultValue == 0))
        out << '=';
    out << d.name;
    for (const RmString* s = d.First(); s; s = s->GetNext())
        out << ',' << static_cast<int>(s->number) << '=' << s->text;
    if (any) {
        out << ",*";
        if (d.minimum != d.maximum) {
            // Both bounds with the definition's decimals (whole numbers for 0).
            const int decimals = RangeDecimals(d.decimals);
            out << '<' << Bound(d.minimum, decimals) << '<' << Bound(d.maximum, decimals) << '<';
        }
    }
    if (d.defaultValue != 0)
        out << " @DEF=" << static_cast<int>(d.defaultValue);
    out.EndLine();
}

} // namespace

void RmCode::Write(VmOutput& out) const {
    // Right-aligned in five places; a long code that begins with "[" keeps a blank in
    // front, or it would read back as a section header.
    if (code_.size() < 5)
        out << std::string(5 - code_.size(), ' ');
    else if (code_.starts_with('['))
        out << ' ';
    out << code_;
    // The reader trims the name; blanks at the end of a name are kept by a ";" (an
    // empty area name) after them, as they were read.
    std::string name = GetNameString();
    if (areaName_.empty() && !name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name += ';';
    out << ' ' << name;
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
    for (const RmAttribData* d = attribs_.First(); d; d = d->next) {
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
        throw Exception(tarn::key::FileWrite, "the code file has no name");
    // Written beside the file and renamed over it only when complete, so a failed
    // write never destroys the code file that was there.
    cairn::ReplaceFile file(name_);
    if (!file.Open())
        throw Exception(tarn::key::FileWrite, name_.String() + ": " + file.Error());
    {
        VmOutput out(file.Stream(), version);
        Write(out);
    }
    if (!file.Commit())
        throw Exception(tarn::key::FileWrite, name_.String() + ": " + file.Error());
    SetModified(false);
}

void RmCodeFile::Write(const cairn::Path& path, VmFileVersion version) {
    name_ = path;
    Write(version);
}
