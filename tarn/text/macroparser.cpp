/*
 * Replaces "$" and "#" macros in a text by their values. ConvertVariables scans the text from left
 * to right, cuts out each name and its format, and asks a helper for the value. "#" names go to
 * the parser's Parse first and to PointValue if Parse does not know them, while "$" names go to
 * AttributeValue. Parse answers date, file and graph keywords itself and hands the rest to
 * ConvertProjectMacro. An unknown "#" name stays in the text as written, while an unknown "$" name
 * disappears.
 */
#include "tarn/text/macroparser.h"

#include <cstdio>
#include <string_view>

#include "platform/cairn/convert.h"
#include "platform/cairn/path.h"
#include "platform/fellbase/inidata.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/project.h"
#include "tarn/files/file.h"
#include "tarn/model/attrib.h"
#include "tarn/model/data.h"
#include "tarn/model/point.h"

namespace {

// Characters that end a macro name written without parentheses.
constexpr std::string_view kDelimiters = ",\\<>| \t\"'{}[]$#";
// The coordinate letters of "#COORDc".
constexpr std::string_view kCoordLetters = "XYZABDG";

bool IsKeyword(const std::string& keyword, std::string_view a) {
    return cairn::Equal(keyword, a, 0);
}

// Backslashes doubled and, for rich text, braces preceded by a backslash.
void EscapeValue(std::string& value, bool braces) {
    // Most values hold none of these characters and are left as they are, without building a copy.
    if (value.find_first_of(braces ? "\\{}" : "\\") == std::string::npos)
        return;
    std::string escaped;
    escaped.reserve(value.size() + 8);
    for (char c : value) {
        if (c == '\\' || (braces && (c == '{' || c == '}')))
            escaped += '\\';
        escaped += c;
    }
    value.swap(escaped);
}

void Escape(const RmMacroParser& parser, std::string& value) {
    if (parser.HasFlag(RmMacroParser::FlagEscape))
        EscapeValue(value, parser.HasFlag(RmMacroParser::FlagRichText));
}

std::string FormatNumber(std::string_view format, double value, int decimals) {
    std::string result;
    cairn::FormatValue(result, format, value, decimals, 0);
    return result;
}

// The value of an attribute macro.
std::string AttributeValue(const std::string& name, const std::string& format, bool fileMacro,
                           const RmFile* file, const RmListPoint* point, int decimals) {
    // Stays null when the file or point asked for is not given; the macro then gives an empty
    // value.
    const RmData* record = nullptr;
    if (fileMacro)
        record = file ? &file->GetFilePoint() : nullptr;
    else
        record = point;
    if (!record)
        return {};
    if (const RmAttrib* attribute = record->FindAttribute(name)) {
        if (format.empty())
            return attribute->GetString();
        std::string result;
        // The first character of the format decides how the attribute is read: "hh:mm" as a time,
        // "DD.MM" as a date, and anything else, such as ".2", as a number. Case matters, so a
        // format that starts with "d" is taken as a number format.
        const char first = format[0];
        if (first == 'h')
            cairn::ConvertString(result, attribute->GetTime(), format, 0);
        else if (first == 'D' || first == 'M' || first == 'Y')
            cairn::ConvertString(result, attribute->GetDate(), format, 0);
        else
            cairn::FormatValue(result, format, attribute->GetReal(), decimals, 0);
        return result;
    }
    // A name that is no attribute may still be a code field of the point. File macros do not get
    // this second try. The point cannot be null here, because record was the point and has passed
    // the null check.
    if (!fileMacro && RmData::IsCodeField(name))
        return format.empty() ? point->GetString(name)
                              : FormatNumber(format, point->GetReal(name), decimals);
    // ConvertVariables puts this empty value in place of the macro, so a misspelt "$" name leaves
    // no trace in the text.
    return {};
}

// "#FIELDn" and "#COORDc[d]": true when the name is one of them, with the value.
bool PointValue(const std::string& name, const std::string& format, const RmListPoint* point,
                int& decimals, std::string& value) {
    const std::string_view text(name);
    if (text.size() == 6 && text.starts_with("FIELD")) {
        const char n = text[5];
        // The digit counts from 1 and the index from 0, so "FIELD3" reads index 2.
        if (point && n >= '1' && n <= '6') {
            const int index = n - '1';
            value = format.empty() ? point->GetString(index)
                                   : FormatNumber(format, point->GetReal(index), decimals);
        }
        // Also reached for a null point or a digit outside 1 to 6. Returning true tells the caller
        // that the name is known, so "#FIELD9" is replaced by nothing instead of staying in the
        // text.
        return true;
    }
    if ((text.size() == 6 || text.size() == 7) && text.starts_with("COORD") &&
        kCoordLetters.find(text[5]) != std::string_view::npos) {
        // In "COORDX2" the seventh character asks for two decimals. decimals refers to the
        // parameter of ConvertVariables, so the new number also holds for the macros that follow
        // in the same text.
        if (text.size() == 7 && cairn::IsNumeric(text[6]))
            decimals = text[6] - '0';
        if (point)
            value = FormatNumber(format, point->GetCoord(text.substr(5, 1)), decimals);
        return true;
    }
    return false;
}

} // namespace

RmMacroParser::RmMacroParser(const VmGraph* graph, unsigned int flags) : graph_(graph) {
    SetFlag(flags);
}

// A known keyword returns true even if the file or graph it needs is null. The result then stays
// empty and ConvertVariables drops the macro; false would make it try PointValue and then keep the
// macro as text.
bool RmMacroParser::Parse(std::string& result, const std::string& keyword,
                          const std::string& format, const VmProject* project, const RmFile* file) {
    if (IsKeyword(keyword, "DATE") || IsKeyword(keyword, "DAT")) {
        cairn::CurrentDateTime(result, format,
                               format.empty() ? cairn::DateValue | cairn::DefaultFormat
                                              : cairn::DateValue);
        return true;
    }
    if (IsKeyword(keyword, "TIME")) {
        cairn::CurrentDateTime(result, format.empty() ? std::string_view("hh:mm") : format, 0);
        return true;
    }
    if (IsKeyword(keyword, "NAME") || IsKeyword(keyword, "ACTIVENAME")) {
        if (file)
            result = file->GetPath().GetName();
        return true;
    }
    if (IsKeyword(keyword, "PATH") || IsKeyword(keyword, "FULLNAME") ||
        IsKeyword(keyword, "ACTIVEFULLNAME")) {
        if (file)
            result = file->GetPath().String();
        return true;
    }
    if (IsKeyword(keyword, "SCALE") || IsKeyword(keyword, "SCA")) {
        if (!graph_)
            return true;
        std::string number;
        result = "1:" + cairn::ConvertString(number, graph_->GetScale(), 0, 0);
        const double factor = graph_->GetVerticalFactor();
        // Views other than the plan can have a second, vertical scale: scale 1000 with factor 10
        // gives "1:1000/1:100". Factor 1 would repeat the first scale, and factor 0 cannot be
        // divided by.
        if (graph_->GetViewKind() != VmGraph::ViewPlan && factor != 1 && factor != 0)
            result += "/1:" + cairn::ConvertString(number, graph_->GetScale() / factor, 0, 0);
        return true;
    }
    if (IsKeyword(keyword, "PAPER")) {
        if (graph_)
            result = graph_->GetPaperName();
        return true;
    }
    if (IsKeyword(keyword, "PAPERSIZE")) {
        if (graph_) {
            char buffer[64];
            // Sizes are rounded to whole numbers, as in "297 x 210".
            std::snprintf(buffer, sizeof buffer, "%0.0lf x %0.0lf", graph_->GetPaperWidth(),
                          graph_->GetPaperHeight());
            result = buffer;
        }
        return true;
    }
    return ConvertProjectMacro(result, keyword, VmIniData::This().GetProjectData(), project);
}

std::string& ConvertVariables(std::string& text, const VmProject* project, const RmFile* file,
                              const RmListPoint* point, RmMacroParser& parser, int decimals) {
    // The expanded text is built in a copy, so that every character is looked at
    // once and inserted values are never scanned.
    std::string out;
    out.reserve(text.size());
    std::size_t position = 0;
    // At the start of each round, everything before position is already in out and everything from
    // position on is still to be copied. Each branch has to move position past what it has copied,
    // or text would be lost or doubled.
    for (;;) {
        const std::size_t marker = text.find_first_of("$#", position);
        if (marker == std::string::npos)
            break;
        // Only a backslash of the text still to be scanned escapes: one that ends an
        // inserted value lies before the position.
        if (marker > position && text[marker - 1] == '\\') {
            // Copies the text up to the backslash, leaves the backslash out and writes the marker
            // as plain text: "a\#b" becomes "a#b".
            out.append(text, position, marker - 1 - position);
            out += text[marker];
            position = marker + 1;
            continue;
        }
        std::size_t at = marker + 1;
        bool fileMacro = false;
        if (at < text.size() && text[at] == '$') {
            fileMacro = true;
            ++at;
        }
        std::string name;
        std::size_t end;
        // The closing parenthesis is searched for from the opening one, so a name in parentheses
        // may contain blanks and the other delimiters.
        const std::size_t close =
            at < text.size() && text[at] == '(' ? text.find(')', at + 1) : std::string::npos;
        if (close != std::string::npos) {
            name = text.substr(at + 1, close - at - 1);
            end = close + 1;
        } else if (at < text.size() && text[at] == '(') {
            // Without a closing parenthesis the whole rest of the text, with the opening one, is
            // taken as the name.
            name = text.substr(at);
            end = text.size();
        } else {
            // Both markers are delimiters too, so "#DATE#TIME" is read as two macros.
            end = text.find_first_of(kDelimiters, at);
            if (end == std::string::npos)
                end = text.size();
            name = text.substr(at, end - at);
        }
        if (!parser.HasFlag(RmMacroParser::FlagTitle))
            fileMacro = true;
        // A marker with no name after it, as in "# 5", is ordinary text. It is copied and the scan
        // goes on right behind it.
        if (name.empty()) {
            out.append(text, position, at - position);
            position = at;
            continue;
        }
        std::string format;
        // The percent sign is looked for first, because its format may contain a dot:
        // "COORDX%8.2f" splits into "COORDX" and "8.2f". Without a percent sign the dot stays part
        // of the format, so "FIELD1.2" splits into "FIELD1" and ".2".
        if (const std::size_t percent = name.find('%'); percent != std::string::npos) {
            format = name.substr(percent + 1);
            name.erase(percent);
        } else if (const std::size_t dot = name.find('.'); dot != std::string::npos) {
            format = name.substr(dot);
            name.erase(dot);
        }

        std::string value;
        if (text[marker] == '#') {
            // The parser is asked before PointValue, so a keyword of a derived parser wins over a
            // FIELD or COORD name.
            if (parser.Parse(value, name, format, project, file)) {
                Escape(parser, value);
            } else if (!PointValue(name, format, point, decimals, value)) {
                // Nobody knows the name, so the macro is copied as written, with its marker,
                // parentheses and format.
                out.append(text, position, end - position);
                position = end;
                continue;
            }
        } else {
            value = AttributeValue(name, format, fileMacro, file, point, decimals);
            Escape(parser, value);
        }
        out.append(text, position, marker - position);
        out += value;
        position = end;
    }
    out.append(text, position, std::string::npos);
    // The caller's text changes just here, once the whole expansion is done.
    text.swap(out);
    return text;
}

bool ConvertProjectMacro(std::string& result, const std::string& keyword, const VmProjectData& data,
                         const VmProject* project) {
    // The index in this table is cast to VmProject::Field, so its order and length must match that
    // enumeration and FieldCount.
    static const char* const fields[] = {"PROJECT",    "JOB",      "DESCRIPTION",
                                         "INSTRUMENT", "CUSTOMER", "DIRECTORY"};
    static const char* const properties[] = {"ORGANIZATION", "URL",       "LOGO",     "AUTHOR",
                                             "EMAIL",        "PHONE",     "COORDSYS", "HEIGHTSYS",
                                             "CODESYS",      "SURFACESYS"};
    const VmProject* fallback = data.GetDefaultProject();
    for (int i = 0; i < VmProject::FieldCount; ++i) {
        if (!IsKeyword(keyword, fields[i]))
            continue;
        const auto field = static_cast<VmProject::Field>(i);
        // An empty field in the project counts as missing and lets the default project answer.
        // Both pointers may be null.
        for (const VmProject* source : {project, fallback}) {
            if (source && !source->GetField(field).empty()) {
                result = source->GetField(field);
                return true;
            }
        }
        // The keyword is known but has no value. False makes ConvertVariables keep "#JOB" in the
        // text rather than remove it.
        return false;
    }
    for (const char* property : properties) {
        if (!IsKeyword(keyword, property))
            continue;
        const std::string* found = nullptr;
        if (project)
            found = project->FindProperty(property);
        // Each source is asked only if those before it gave nothing or an empty string: the
        // project, then the default project, then data itself.
        if ((!found || found->empty()) && fallback)
            found = fallback->FindProperty(property);
        if (!found || found->empty())
            found = data.FindProperty(property);
        if (!found || found->empty())
            return false;
        result = *found;
        return true;
    }
    return false;
}
