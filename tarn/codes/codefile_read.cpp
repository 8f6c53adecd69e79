// Reading the code file text: sections, code blocks, draw rows and attribute rows.
// The text comes from users, so every number is checked and every malformed line
// ends in "VA_ERROR_FILE_FORMAT" naming it; every loop consumes a line per turn.

#include <algorithm>
#include <cfloat>
#include <climits>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/cairn/convert.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/symbol.h"
#include "tarn/base/constants.h"
#include "tarn/codes/codefile.h"
#include "tarn/codes/internal/codeinserter.h"
#include "tarn/codes/internal/scan.h"
#include "tarn/model/attrib.h"

namespace {

// Limit, in bytes, on the header text after the code. It applies before a comment is cut off, so
// the comment counts towards it.
constexpr std::size_t kMaxNameLength = 127;

// Splits at the first "//"; the rest is a comment.
std::string_view CutComment(std::string_view text) {
    std::size_t comment = text.find("//");
    return comment == std::string_view::npos ? text : text.substr(0, comment);
}

long long ToInt(VmInput& in, int line, std::string_view text, long long low, long long high,
                const char* what) {
    // FailLine has to throw: the value is dereferenced right after the check. The casts at the
    // callers rely on the range given here.
    auto value = RmScan::Int(text, low, high);
    if (!value)
        in.FailLine(std::string(what) + " \"" + cairn::Excerpt(RmScan::Trim(text)) +
                        "\" is not a number in range",
                    line);
    return *value;
}

double ToReal(VmInput& in, int line, std::string_view text, double limit, const char* what) {
    auto value = RmScan::Real(text, limit);
    if (!value)
        in.FailLine(std::string(what) + " \"" + cairn::Excerpt(RmScan::Trim(text)) +
                        "\" is not a number in range",
                    line);
    return *value;
}

float ToSize(VmInput& in, int line, std::string_view text) {
    // The FLT_MAX limit keeps the value within what the cast to float can hold.
    return static_cast<float>(ToReal(in, line, text, FLT_MAX, "size"));
}

// atoi of a symbol or pattern name: its leading number, 0 when it has none.
int NameValue(std::string_view name) {
    // A name need not be a number, so a miss gives 0 here and is no error as it is in ToInt.
    auto value = RmScan::Int(name, INT_MIN, INT_MAX);
    return value ? static_cast<int>(*value) : 0;
}

// Digits written after the decimal point of a number text.
int Decimals(std::string_view text) {
    std::size_t dot = text.find('.');
    if (dot == std::string_view::npos)
        return 0;
    // Counting stops at the first character that is no digit: "2.50" gives 2, "1.5e3" gives 1 and
    // "10" gives 0.
    int count = 0;
    for (std::size_t i = dot + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        ++count;
    return count;
}

// True at the end of the stream or at a section header: where a block ends.
bool AtSectionEnd(VmInput& in) {
    // Only peeks, so the header is left for ReadSections to consume. Callers ask at the start of a
    // line, since a "[" further inside a row opens no section.
    return in.peek() < 0 || in.peek() == '[';
}

void SkipLine(VmInput& in) {
    std::string ignored;
    in.GetBuffer(ignored);
}

// The fields of a row split at ",".
std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t position = 0;
    for (;;) {
        // The token is stored before the end is tested, so even an empty text gives one field. The
        // fields are views into the text, which must outlive them.
        fields.push_back(RmScan::Token(text, position, ","));
        if (position >= text.size())
            break;
        ++position;
    }
    return fields;
}

// One draw row: name, colour index, first size, third size, (second size from
// version 23 on), final number and, on the point and line rows, an attribute and its
// factor. Returns the final number.
unsigned int ReadDrawRow(VmInput& in, int line, std::string_view text, RmDrawData& draw,
                         std::string* attr, double* factor) {
    std::vector<std::string_view> f = Fields(text);
    // A field the row does not have reads as empty text instead of running past the end of the
    // vector.
    auto field = [&f](std::size_t i) { return i < f.size() ? f[i] : std::string_view(); };
    std::string name(RmScan::Trim(field(0)));
    draw.SetName(name);
    draw.SetValue(NameValue(name));
    draw.SetColorIndex(static_cast<int>(ToInt(in, line, field(1), -32768, 32767, "colour index")));
    draw.SetFirstSize(ToSize(in, line, field(2)));
    draw.SetThirdSize(ToSize(in, line, field(3)));
    // From here on positions depend on the version. Up to VmVersion18 field 4 is the final number;
    // later field 4 is the second size and the number moves to field 5, with the attribute and
    // factor behind it.
    std::size_t next = 4;
    if (in.Version() > VmVersion18)
        draw.SetSecondSize(ToSize(in, line, field(next++)));
    // The range spans signed and unsigned spellings of the same bits: -1 and 4294967295 both end
    // up as 0xFFFFFFFF.
    auto number = static_cast<unsigned int>(
        ToInt(in, line, field(next++), INT_MIN, UINT_MAX, "draw flag number"));
    // A row that ends before the attribute leaves the caller's attribute and factor as they were.
    // A factor of 0 is stored as 1.
    if (attr && next < f.size()) {
        *attr = std::string(RmScan::Trim(field(next)));
        double value = ToReal(in, line, field(next + 1), 1e300, "factor");
        *factor = value == 0.0 ? 1.0 : value;
    }
    return number;
}

// One attribute definition row (already joined with its continuation lines).
std::unique_ptr<RmAttribData> ReadDefinition(VmInput& in, int line, std::string_view row) {
    // The row is id, name, then options or a range. "W,Width,*<0<2.5<" gives id "W", name "Width",
    // any value allowed, minimum 0, maximum 2.5 and one decimal; a field "1=Oak" would add option
    // 1 with the text "Oak".
    auto definition = std::make_unique<RmAttribData>();
    row = CutComment(row);
    std::size_t position = 0;
    definition->id = (std::string(RmScan::Trim(RmScan::Token(row, position, ","))));

    // Cuts the token at its first "@" and stores the number when "@DEF=" stands there:
    // "3=Oak@DEF=2" leaves "3=Oak" and sets the default to 2. Other text after an "@" is dropped.
    auto takeDefault = [&](std::string_view& token) {
        std::size_t at = token.find('@');
        if (at == std::string_view::npos)
            return;
        std::string_view cut = token.substr(at);
        token = token.substr(0, at);
        if (cut.starts_with("@DEF="))
            definition->defaultValue = (static_cast<std::int16_t>(
                ToInt(in, line, cut.substr(5), -32768, 32767, "default")));
    };

    if (position < row.size()) {
        ++position;
        std::string_view name = RmScan::Token(row, position, ",");
        // A name may contain an "@" of its own, so it is cut only when "@DEF=" occurs in it;
        // "Width@home" stays whole.
        if (name.find("@DEF=") != std::string_view::npos)
            takeDefault(name);
        // Only the part after the first "=" is the display name: "X=Width" gives "Width".
        if (std::size_t equal = name.find('='); equal != std::string_view::npos)
            name = name.substr(equal + 1);
        definition->name = (std::string(RmScan::Trim(name)));
    }

    while (position < row.size()) {
        ++position;
        std::string_view token = RmScan::Token(row, position, ",");
        // The default is taken before the test for an empty field, so a field holding just
        // "@DEF=2" still sets it and then ends the row.
        takeDefault(token);
        token = RmScan::Trim(token);
        if (token.empty())
            break;
        if (token.front() == '*') {
            definition->flags |= RmAttribData::FlagAny;
            // A "*" without a following "<" allows any value and sets no range.
            if (token.size() < 2 || token[1] != '<')
                continue;
            std::size_t at = 2;
            std::string_view minimum = RmScan::Token(token, at, "<");
            definition->minimum = (ToReal(in, line, minimum, 1e300, "range minimum"));
            int decimals = Decimals(minimum);
            if (at < token.size()) {
                ++at;
                std::string_view maximum = RmScan::Token(token, at, "<");
                if (!RmScan::Trim(maximum).empty()) {
                    definition->maximum = (ToReal(in, line, maximum, 1e300, "range maximum"));
                    // The bounds are written with one count of decimals: take the
                    // finer one, so "*<0<2.5<" keeps its 2.5.
                    decimals = std::max(decimals, Decimals(maximum));
                }
            }
            // Bounds without decimals leave the member at its initial value; more than 17 decimals
            // are stored as 17.
            if (decimals > 0)
                definition->decimals = static_cast<std::int16_t>(std::min(decimals, 17));
            continue;
        }
        // A field that is neither a range nor "number=text" is passed over without an error.
        std::size_t equal = token.find('=');
        if (equal == std::string_view::npos)
            continue;
        if (RmScan::Trim(token.substr(0, equal)).empty())
            in.FailLine("option without a number", line);
        int number = static_cast<int>(
            ToInt(in, line, token.substr(0, equal), -32768, 32767, "option number"));
        // The text runs from the first "=" to the end of the field, so "1=a=b" gives "a=b", and
        // blanks right after the "=" are kept.
        definition->Add(new RmString(number, std::string(token.substr(equal + 1))));
    }
    return definition;
}

// The font and symbol lists read their own sections and name the byte offset of a
// bad line; users look for the line, which is the one just consumed.
template <class ReadList> void ReadPlatformSection(VmInput& in, ReadList read) {
    try {
        read(in);
    } catch (const Exception& e) {
        // Only format errors get a line number; any other exception passes through unchanged.
        if (e.Key() != tarn::key::FileFormat)
            throw;
        in.FailLine(e.Detail(), in.LineNumber() > 1 ? in.LineNumber() - 1 : 1);
    }
}

} // namespace

// Works in two stages: draw rows, told apart by their position, up to a row starting with "ATTR",
// then attribute definitions. The fallbacks come last, since they need to know what all the rows
// have set.
void RmCode::Read(VmInput& in) {
    in.EatWhite();
    const int headerLine = in.LineNumber();
    std::string header;
    if (!in.GetBuffer(header))
        in.FailLine("code expected", headerLine);
    // "12.3 Road;Verge // x" gives the code "12.3", the name "Road" and the area name "Verge".
    // Without a blank the whole line is the code and both names end up empty.
    std::size_t blank = header.find_first_of(" \t");
    code_ = header.substr(0, blank);
    if (code_.empty())
        in.FailLine("code expected", headerLine);
    std::string_view rest;
    if (blank != std::string::npos)
        rest = std::string_view(header).substr(blank + 1);
    rest = rest.substr(0, std::min(rest.size(), kMaxNameLength));
    SetNameString(std::string(RmScan::Trim(CutComment(rest))));

    int row = 0;
    unsigned int areaNumber = 0;
    bool attributes = false;
    while (!AtSectionEnd(in)) {
        in.EatWhite();
        const int line = in.LineNumber();
        std::string text;
        in.GetBuffer(text);
        std::size_t position = 0;
        std::string_view first = RmScan::Trim(RmScan::Token(text, position, ","));
        // A blank line, or a row whose first field is empty, ends the whole block: attributes is
        // still false, so the second loop does not run either.
        if (first.empty())
            break;
        if (first.starts_with("ATTR")) {
            attributes = true;
            break;
        }
        // Skips the row without counting it, so a "!" line between draw rows does not shift the
        // meaning of those after it.
        if (first.front() == '!')
            continue;
        switch (row) {
        case 0: {
            unsigned int flags =
                ReadDrawRow(in, line, text, *pointDraw_, &pointSizeAttr_, &pointSizeFactor_);
            // The flag records that an attribute id was given, in addition to the bits from the
            // row's number.
            if (!pointSizeAttr_.empty())
                flags |= DrawFlagSizeAttr;
            pointDraw_->SetFlags(flags);
            break;
        }
        case 1: {
            unsigned int flags =
                ReadDrawRow(in, line, text, *lineDraw_, &lineWidthAttr_, &lineWidthFactor_);
            if (!lineWidthAttr_.empty())
                flags |= DrawFlagWidthAttr;
            lineDraw_->SetFlags(flags);
            break;
        }
        case 2:
            areaNumber = ReadDrawRow(in, line, text, *areaDraw_, nullptr, nullptr);
            // Kind and surface bits are the code's, the rest the area's draw flags.
            if (areaNumber & FlagFileMask) {
                // A number of 0x10021 splits into 0x10001 for the code and 0x20 for the area's
                // draw flags. When none of the code's bits is set, the code's flags keep their
                // earlier value.
                SetFlags(areaNumber & FlagFileMask);
                areaDraw_->SetFlags(areaNumber & ~FlagFileMask);
            } else {
                areaDraw_->SetFlags(areaNumber);
            }
            break;
        case 3:
            // Older files give the second sizes in a row of their own: after the first field come
            // those of point, line and area, so "x,1.5,2,3" sets 1.5, 2 and 3. Newer files have
            // them in the draw rows, and a fourth row is ignored.
            if (in.Version() <= VmVersion18) {
                std::vector<std::string_view> f = Fields(text);
                RmDrawData* draws[3] = {pointDraw_.get(), lineDraw_.get(), areaDraw_.get()};
                for (std::size_t i = 0; i < 3; ++i)
                    draws[i]->SetSecondSize(ToSize(in, line, i + 1 < f.size() ? f[i + 1] : ""));
            }
            break;
        default:
            break;
        }
        ++row;
    }

    while (attributes && !AtSectionEnd(in)) {
        in.EatWhite();
        const int line = in.LineNumber();
        std::string text;
        in.GetBuffer(text);
        if (RmScan::Trim(text).empty())
            break;
        // These lines are skipped only between rows; a line that continues a row is joined to it
        // whatever it starts with.
        if (text.front() == '*' || text.front() == '!' || text.starts_with("//"))
            continue;
        // A row that ends with "," goes on in the next line; a blank line still
        // ends the block.
        while (!text.empty() && text.back() == ',') {
            in.EatWhite();
            // The blank line or header is not consumed here, so the outer loop meets it and ends
            // the block after this row is stored.
            if (in.EndOfLine() || in.peek() == '[')
                break;
            std::string more;
            in.GetBuffer(more);
            // The comma that announced the continuation also separates the parts: "W,Width," and
            // "1=Oak" become "W,Width,1=Oak". Errors in the joined row name its first line.
            text += more;
        }
        Add(ReadDefinition(in, line, text).release());
    }

    // Draw data starts with colour 0, so this also covers rows that were missing. The area is left
    // out and keeps a 0.
    for (RmDrawData* draw : {pointDraw_.get(), lineDraw_.get()})
        if (draw->GetColorIndex() == 0)
            draw->SetColorIndex(1);
    // Must wait until all rows are read, because an older file sets the second size only in its
    // fourth row.
    for (RmDrawData* draw : {pointDraw_.get(), lineDraw_.get(), areaDraw_.get()})
        if (draw->GetSecondSize() == 0.0f)
            draw->SetSecondSize(draw->GetFirstSize());
    // Sets the values from the names even when the block ended before these rows and ReadDrawRow
    // never ran for them.
    lineDraw_->SetValue(NameValue(lineDraw_->GetName()));
    areaDraw_->SetValue(NameValue(areaDraw_->GetName()));
}

void RmCodeList::Read(VmInput& in) {
    RmCodeInserter inserter(*this);
    while (!AtSectionEnd(in)) {
        in.EatWhite();
        // RmCode::Read takes the next line as a code header, so blank lines and comments between
        // blocks have to be consumed here.
        if (in.EndOfLine() || in.Comment()) {
            SkipLine(in);
            continue;
        }
        // Held by a unique_ptr until it is complete, so a malformed row that throws does not leak
        // the code.
        auto code = std::make_unique<RmCode>();
        code->Read(in);
        inserter.Add(code.release());
    }
    // Waits until all codes of the section have been handed to the list, so resolving does not
    // work on a half-read one.
    ResolveMacros();
}

void RmCodeFile::Read(const cairn::Path& path) {
    if (!path.Exists())
        return;
    std::ifstream file(path.String(), std::ios::binary);
    // A file that exists but cannot be opened leaves the code file unchanged, as a missing one
    // does.
    if (!file)
        return;
    VmInput in(file, VmVersion18);
    Read(in);
    // Reached only when the text was read without an exception, so a failed read keeps the old
    // path too.
    name_ = path;
}

void RmCodeFile::Read(VmInput& in) {
    // Read into a copy, so a file that fails half way leaves this one as it was.
    RmCodeFile staged(*this);
    staged.ReadSections(in);
    // Binding waits for the whole text, since the symbol section may stand after the codes that
    // name its symbols.
    staged.UpdateSymbolPointers();
    Swap(staged);
}

void RmCodeFile::ReadSections(VmInput& in) {
    // The version counts from where it is set: code blocks ahead of a "common" section are read in
    // the old row layout, those after it in the newer one.
    in.SetVersion(VmVersion18);
    while (in.peek() >= 0) {
        // Text ahead of the first header belongs to no section and is dropped line by line.
        if (in.peek() != '[') {
            SkipLine(in);
            continue;
        }
        const int line = in.LineNumber();
        std::string header;
        in.GetBuffer(header);
        std::size_t close = header.find(']');
        if (close == std::string::npos)
            in.FailLine("section header without \"]\"", line);
        // "[t3] Features // x" gives the name "t3" and the title "Features".
        std::string name = header.substr(1, close - 1);
        std::string title(RmScan::Trim(CutComment(std::string_view(header).substr(close + 1))));

        if (name == "common") {
            // The section's presence alone raises the version to VmVersion23; a "Version" line
            // with the value 6 raises it further, and other values change nothing.
            in.SetVersion(VmVersion23);
            while (!AtSectionEnd(in)) {
                std::string text;
                in.GetBuffer(text);
                std::size_t equal = text.find('=');
                if (equal == std::string::npos)
                    continue;
                std::string_view key = RmScan::Trim(std::string_view(text).substr(0, equal));
                std::string_view value = std::string_view(text).substr(equal + 1);
                std::size_t at = 0;
                if (key == "Version" && RmScan::Token(value, at, " \t") == "6")
                    in.SetVersion(VmVersion28);
            }
        } else if (name == "color") {
            while (!AtSectionEnd(in)) {
                if (in.Comment() || in.EndOfLine()) {
                    SkipLine(in);
                    continue;
                }
                const int entryLine = in.LineNumber();
                std::string entry;
                in.GetBuffer(entry);
                std::size_t at = 0;
                // An entry takes two lines, the index and then the colour: "5" followed by
                // "255,0,0" sets colour 5 to red. Text after the index on its line is not read.
                int index = static_cast<int>(ToInt(in, entryLine, RmScan::Token(entry, at, " \t"),
                                                   INT_MIN, INT_MAX, "colour index"));
                in.EatWhite();
                const int valueLine = in.LineNumber();
                // Tested before the line is taken, so that a section header is not consumed as a
                // colour value.
                if (AtSectionEnd(in) || in.EndOfLine())
                    in.FailLine("colour entry without its red, green and blue line", entryLine);
                std::string rgb;
                in.GetBuffer(rgb);
                std::vector<std::string_view> f = Fields(CutComment(rgb));
                if (f.size() < 3)
                    in.FailLine("colour needs red, green and blue", valueLine);
                int c[3];
                for (std::size_t i = 0; i < 3; ++i) {
                    // An empty part is refused here, so that "255,,0" is reported as incomplete
                    // whatever the number reader makes of empty text.
                    if (RmScan::Trim(f[i]).empty())
                        in.FailLine("colour needs red, green and blue", valueLine);
                    c[i] = static_cast<int>(ToInt(in, valueLine, f[i], 0, 255, "colour value"));
                }
                SetColor(index, tool::Color(c[0], c[1], c[2]));
            }
        } else if (name == "font") {
            ReadPlatformSection(in, [this](VmInput& input) { fonts_->Read(input); });
        } else if (name == "symbol") {
            ReadPlatformSection(in, [this](VmInput& input) { symbols_->Read(input); });
        } else if (name.size() == 2 && name[0] == 't' && name[1] >= '1' && name[1] <= '6') {
            // The digit selects the list: "t1" gives index 0 and "t3" index 2, which is
            // FeatureList. The condition above keeps the index within 0 to 5.
            RmCodeList& list = *lists_[name[1] - '1'];
            list.SetTitle(title);
            list.Read(in);
        } else if (name == "system") {
            system_->SetTitle(title);
            system_->Read(in);
        } else {
            // A section with an unknown name is skipped up to the next header, so it does not make
            // the file fail.
            while (!AtSectionEnd(in))
                SkipLine(in);
        }
    }
}
