/*
 * Collects the rows of a report in a temporary file and moves them into a lasting result file.
 * Callers write to stream; Copy then appends the pending text with its headers and margin through
 * AppendResult, starts a fresh temporary file and lets WriteDocument rebuild a document from a
 * template and the whole result file. Column formats come from the settings and pass CheckFormat
 * before Header and Fields print with them. ReportPoints shows the full order: header, rows, Copy.
 */
#include "tarn/text/resultfile.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "platform/cairn/convert.h"
#include "platform/cairn/replacefile.h"
#include "platform/cairn/settings.h"
#include "platform/fellbase/coord.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/inidata.h"
#include "tarn/base/constants.h"
#include "tarn/files/filelist.h"
#include "tarn/files/mapfile.h"
#include "tarn/text/filesource.h"
#include "tarn/text/macroparser.h"

namespace {

// Lines separated by line feeds; the text after the last one, empty when the text
// ends with one, counts as a last line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start))
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

bool ReadWhole(const cairn::Path& path, std::string& text) {
    // Binary mode keeps the bytes as they are, carriage returns included.
    std::ifstream in(path.String(), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    // An empty file counts as read: inserting nothing sets the fail state of buffer, not of in.
    return !in.bad();
}

void WriteWhole(const cairn::Path& path, const std::string& text) {
    cairn::ReplaceFile file(path);
    if (!file.Open())
        throw Exception(tarn::key::FileOpen, path.String() + ": " + file.Error());
    file.Stream() << text;
    if (!file.Commit())
        throw Exception(tarn::key::FileWrite, path.String() + ": " + file.Error());
}

std::string Lower(const std::string& text) {
    const std::locale& locale = cairn::Settings::GetLocale();
    std::string lower = text;
    for (char& c : lower)
        c = std::tolower(c, locale);
    return lower;
}

// Backslashes doubled and, for rich text, where braces stand for groups, braces
// escaped.
void Escape(std::string& text, bool braces) {
    std::string escaped;
    escaped.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\\' || (braces && (c == '{' || c == '}')))
            escaped += '\\';
        escaped += c;
    }
    text.swap(escaped);
}

// Returns null on failure and sets path just on success, so a caller has no file to delete if no
// stream was made.
std::FILE* MakeTemporary(cairn::Path& path) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        folder = "/tmp";
    std::string name = (folder / "Kestrel-CALC-XXXXXX").string();
    // mkstemp writes the final name over the X characters, so it needs a writable buffer that ends
    // with a zero.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0)
        return nullptr;
    // From here the stream owns the descriptor and fclose closes it. If no stream can be made, the
    // descriptor and the file are cleaned up by hand.
    std::FILE* stream = ::fdopen(fd, "w+");
    if (!stream) {
        ::close(fd);
        ::unlink(buffer.data());
        return nullptr;
    }
    path = cairn::Path(std::string(buffer.data()));
    return stream;
}

// The text pending in a stream, read from its start; the stream's position goes to
// its end.
std::string Pending(std::FILE* stream) {
    std::string text;
    // The C library needs a flush or a new position between writing and reading the same stream,
    // and a new position before writing again. The seek at the end does the latter and also makes
    // later rows follow the existing ones instead of overwriting them.
    std::fflush(stream);
    std::rewind(stream);
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, stream)) > 0;)
        text.append(buffer, read);
    std::fseek(stream, 0, SEEK_END);
    return text;
}

} // namespace

GmResultFile::GmResultFile(const VmIniData* data, const std::string& section,
                           const RmFileSource* files, const cairn::Path& resultName)
    : files_(files), settings_(section) {
    // Without data of its own the object uses the shared settings, and an empty result name
    // becomes "calc.txt".
    const VmIniData& ini = data ? *data : VmIniData::This();
    resultPath_ =
        ini.GetUserFile(resultName.Empty() ? std::string("calc.txt") : resultName.String());
    margin_ = cairn::Settings::GetString(section, "ResultMargin");
    cairn::Trim(margin_, "'\"", 3);
    settings_.Load();
    Open();
}

GmResultFile::GmResultFile(const VmIniData* data, const std::string& section,
                           const RmFileList* files, const cairn::Path& resultName)
    : GmResultFile(data, section, nullptr, resultName) {
    // Graph and ActiveFile ask list_ before files_, which the delegated constructor has left null.
    list_ = files;
}

// A literal nullptr fits both pointer overloads equally well and would not compile without this
// one.
GmResultFile::GmResultFile(const VmIniData* data, const std::string& section, std::nullptr_t,
                           const cairn::Path& resultName)
    : GmResultFile(data, section, static_cast<const RmFileSource*>(nullptr), resultName) {}

GmResultFile::GmResultFile(const GmResultFile& other)
    : resultPath_(other.resultPath_), files_(other.files_), list_(other.list_),
      margin_(other.margin_), settings_(other.settings_), rows_(other.rows_) {
    // Each object has a temporary file of its own, since each deletes its file on closing. The
    // copy gets the pending text, not the stream.
    Open();
    if (stream && other.stream) {
        const std::string text = Pending(other.stream);
        std::fwrite(text.data(), 1, text.size(), stream);
    }
}

GmResultFile& GmResultFile::operator=(const GmResultFile& other) {
    if (this == &other)
        return *this;
    const std::string text = other.stream ? Pending(other.stream) : std::string();
    resultPath_ = other.resultPath_;
    files_ = other.files_;
    list_ = other.list_;
    margin_ = other.margin_;
    settings_ = other.settings_;
    rows_ = other.rows_;
    // Drops the rows still pending in this object, because opening closes and deletes the old
    // temporary file first.
    Open();
    if (stream)
        std::fwrite(text.data(), 1, text.size(), stream);
    return *this;
}

GmResultFile::~GmResultFile() {
    Close();
}

void GmResultFile::Close() {
    // A second call does nothing, so Open and the destructor can call this in any state.
    if (!stream)
        return;
    std::fclose(stream);
    stream = nullptr;
    if (temporaryPath_.Exists())
        temporaryPath_.Delete();
    temporaryPath_ = cairn::Path();
}

void GmResultFile::Open() {
    Close();
    // On failure stream stays null and nothing is thrown. Copy then returns without doing
    // anything, while ReportPoints throws.
    stream = MakeTemporary(temporaryPath_);
}

const RmFile* GmResultFile::ActiveFile() const {
    if (list_)
        return list_->GetActive();
    return files_ ? files_->GetActiveFile() : nullptr;
}

const VmGraph* GmResultFile::Graph() const {
    if (list_)
        return list_->GetGraph();
    return files_ ? files_->GetGraph() : nullptr;
}

std::string GmResultFile::HeaderText(const std::string& name) const {
    const cairn::Path path = VmIniData::This().GetUserFile(name);
    std::string text;
    // A header is optional: a missing or unreadable file gives an empty text and the report goes
    // on.
    if (path.Empty() || !path.Exists() || !ReadWhole(path, text))
        return {};
    RmMacroParser parser(Graph(), 0);
    const RmFile* file = ActiveFile();
    std::string out;
    // A final line feed makes one more, empty line, so a header file "A\n" comes out as "A\n\n".
    for (std::string& line : SplitLines(text)) {
        ConvertVariables(line, nullptr, file, nullptr, parser, VmIniData::This().GetDecimals());
        out += line;
        out += '\n';
    }
    return out;
}

void GmResultFile::Copy() {
    if (!stream)
        return;
    const std::string pending = Pending(stream);
    if (!pending.empty()) {
        // The append must succeed before Open, because Open deletes the temporary file. If
        // AppendResult throws, the rows remain in stream and Copy can be called again.
        AppendResult(pending);
        Open();
    }
    // Runs even if nothing was pending, so the document is rebuilt from the results already
    // stored.
    WriteDocument();
}

void GmResultFile::AppendResult(const std::string& pending) const {
    namespace fs = std::filesystem;
    const fs::path path(resultPath_.String());
    std::error_code error;
    const bool existed = fs::exists(path, error);
    // The old size decides about the file header and is the length to go back to if writing fails.
    const std::uintmax_t before = existed ? fs::file_size(path, error) : 0;
    if (error)
        throw Exception(tarn::key::FileOpen, resultPath_.String() + ": " + error.message());
    std::string text;
    // The file header goes into a new or empty result file, the calculation header in front of
    // every appended block.
    if (before == 0)
        text += HeaderText(settings_.fileHeader);
    text += HeaderText(settings_.calcHeader);
    for (std::size_t at = 0; at < pending.size();) {
        const std::size_t feed = pending.find('\n', at);
        // The length includes the line feed, so pending text "ab\ncd" with margin "> " becomes ">
        // ab\n> cd". A line longer than ChunkSize is taken in pieces, each with the margin in
        // front.
        std::size_t length = feed == std::string::npos ? pending.size() - at : feed + 1 - at;
        if (length > ChunkSize)
            length = ChunkSize;
        text += margin_;
        text.append(pending, at, length);
        at += length;
    }
    std::FILE* out = std::fopen(path.c_str(), "ab");
    if (!out)
        throw Exception(tarn::key::FileOpen, resultPath_.String() + ": " + std::strerror(errno));
    bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // The call stands before "&& written", so flushing and closing happen even after an earlier
    // error. Flushing brings out errors of bytes that were still buffered.
    written = std::fflush(out) == 0 && written;
    // Closing the file and undoing the append can change errno, so it is kept for the message.
    const int saved = errno;
    written = std::fclose(out) == 0 && written;
    if (!written) {
        // Nothing of a calculation stays half appended: the text is still pending.
        if (existed)
            fs::resize_file(path, before, error);
        else
            fs::remove(path, error);
        throw Exception(tarn::key::FileWrite, resultPath_.String() + ": " + std::strerror(saved));
    }
}

void GmResultFile::WriteDocument() const {
    // The document is optional: without a template or a result file nothing is written and no
    // error is raised.
    const cairn::Path templ = VmIniData::This().GetUserFile(settings_.document);
    if (templ.Empty() || !templ.Exists() || !resultPath_.Exists())
        return;
    const std::string extension = templ.GetExtension();
    // Without an extension the document would be the result file itself.
    if (extension.empty())
        return;
    // The template's extension is added to the full result name: "calc.txt" with an "rtf" template
    // gives "calc.txt.rtf".
    const cairn::Path document(resultPath_.String() + "." + extension);
    // Guards against writing over the template or the result file.
    if (document.SameFile(templ) || document.SameFile(resultPath_))
        return;
    std::string templateText, resultText;
    if (!ReadWhole(templ, templateText) || !ReadWhole(resultPath_, resultText))
        return;

    // The extension alone decides on rich text, where a line needs "\par" to break and inserted
    // values need escaping.
    const bool rich = Lower(extension) == "rtf";
    RmMacroParser parser(Graph(),
                         rich ? RmMacroParser::FlagEscape | RmMacroParser::FlagRichText : 0);
    const std::string lineEnd = rich ? "\\par" : "";
    const RmFile* file = ActiveFile();
    bool resultCopied = false;
    std::string out;
    for (std::string& line : SplitLines(templateText)) {
        // The lower-case copy serves the search alone; the line itself is written with its own
        // letters.
        const std::string lower = Lower(line);
        if (lower.find("#datafile") != std::string::npos ||
            lower.find("#coordlist") != std::string::npos) {
            // The result file is read once: a second such line finds it at its end.
            if (resultCopied)
                continue;
            resultCopied = true;
            // Result lines replace the whole template line and do not pass through
            // ConvertVariables, so a "#" or "$" in a result stays as it is.
            for (std::string& copied : SplitLines(resultText)) {
                if (rich)
                    Escape(copied, true);
                out += copied;
                out += lineEnd;
                out += '\n';
            }
            continue;
        }
        ConvertVariables(line, nullptr, file, nullptr, parser, VmIniData::This().GetDecimals());
        out += line;
        out += '\n';
    }
    // The document is written in one go, after all its text has been built.
    WriteWhole(document, out);
}

// Accepts a printf format with exactly one conversion that fits a double (real) or a string. More
// conversions would make printf read arguments that Fields does not pass. canonical and width are
// written just when the format is accepted.
bool GmResultFile::CheckFormat(const std::string& format, bool real, std::string* canonical,
                               int* width) {
    std::string rebuilt;
    int conversions = 0;
    int fieldWidth = 0;
    for (std::size_t at = 0; at < format.size();) {
        const char c = format[at];
        if (c != '%') {
            rebuilt += c;
            ++at;
            continue;
        }
        // A doubled percent sign prints one and takes no argument, so it does not count as a
        // conversion.
        if (at + 1 < format.size() && format[at + 1] == '%') {
            rebuilt += "%%";
            at += 2;
            continue;
        }
        if (++conversions > 1)
            return false;
        ++at;
        std::string flags;
        // strchr also finds the zero that ends its list, so a zero character is excluded
        // separately.
        while (at < format.size() && std::strchr("-+ #0", format[at]) && format[at] != '\0')
            flags += format[at++];
        int widthValue = 0, digits = 0;
        while (at < format.size() && format[at] >= '0' && format[at] <= '9') {
            widthValue = widthValue * 10 + (format[at++] - '0');
            // Stopping at the fourth digit keeps the number from overflowing before it is compared
            // with MaxWidth. A "*" is no digit and fails later as an unknown conversion.
            if (++digits > 3)
                return false;
        }
        // -1 means no precision was given. A dot without digits means 0, so "%.f" is rebuilt as
        // "%.0f".
        int precision = -1;
        if (at < format.size() && format[at] == '.') {
            ++at;
            precision = 0;
            digits = 0;
            while (at < format.size() && format[at] >= '0' && format[at] <= '9') {
                precision = precision * 10 + (format[at++] - '0');
                if (++digits > 2)
                    return false;
            }
        }
        if (widthValue > MaxWidth || precision > MaxPrecision)
            return false;
        // An "l" makes no difference to printf for a double, so it is accepted and left out:
        // "%08.3lf" becomes "%08.3f".
        if (real && at < format.size() && format[at] == 'l')
            ++at;
        if (at >= format.size())
            return false;
        const char conversion = format[at++];
        if (real ? !std::strchr("feEgG", conversion) : conversion != 's')
            return false;
        rebuilt += '%' + flags;
        if (widthValue > 0)
            rebuilt += std::to_string(widthValue);
        if (precision >= 0)
            rebuilt += "." + std::to_string(precision);
        rebuilt += conversion;
        // Left alignment is passed on as a negative width: "%-12s" gives -12, which "%*s" in
        // Header reads the same way.
        fieldWidth = flags.find('-') != std::string::npos ? -widthValue : widthValue;
    }
    // Literal text is bounded too, so that a row stays bounded.
    if (conversions != 1 || rebuilt.size() > 2 * static_cast<std::size_t>(MaxWidth))
        return false;
    if (canonical)
        *canonical = rebuilt;
    if (width)
        *width = fieldWidth;
    return true;
}

std::string GmResultFile::ColumnFormat(int column, int* width) const {
    std::string format;
    const bool real = column >= GmSettResult::ColumnX;
    // If the column's own format is refused, its default takes over and also sets the width.
    // Columns from ColumnX on are numbers, those before it texts.
    if (!CheckFormat(settings_.formats[column], real, &format, width))
        CheckFormat(GmSettResult::DefaultFormat(column), real, &format, width);
    return format;
}

std::string GmResultFile::Header() const {
    std::string header;
    char buffer[2 * MaxWidth + 8];
    for (int column = 0; column < GmSettResult::ColumnCount; ++column) {
        if (!settings_.show[column])
            continue;
        int width = GmSettResult::DefaultWidth(column);
        // A format without "%" gives the column its default width.
        if (settings_.formats[column].find('%') != std::string::npos)
            ColumnFormat(column, &width);
        const std::string title = GmSettResult::ColumnName(column);
        // Printing the title with the width and side of the column's values puts it above them. A
        // longer title is not cut to the width.
        std::snprintf(buffer, sizeof buffer, "%*s", width, title.c_str());
        header += buffer;
    }
    return header;
}

std::string GmResultFile::Fields(const VmPoint& point) {
    std::string row;
    // Widths and decimals are bounded, but a number may have up to 309 digits.
    char buffer[2 * MaxWidth + MaxPrecision + 400];
    for (int column = 0; column < GmSettResult::ColumnCount; ++column) {
        if (!settings_.show[column])
            continue;
        // The rebuilt format is used, not the one from the settings, so its conversion is known to
        // match the single argument passed below.
        const std::string format = ColumnFormat(column, nullptr);
        if (column < GmSettResult::ColumnX) {
            const std::string text = point.GetData(column);
            // The text itself is bounded by the buffer: snprintf cuts it.
            std::snprintf(buffer, sizeof buffer, format.c_str(), text.c_str());
        } else {
            // Relies on the columns for X, Y and Z following each other in this order at the end.
            const double value = column == GmSettResult::ColumnX       ? point.X()
                                 : column == GmSettResult::ColumnX + 1 ? point.Y()
                                                                       : point.Z();
            std::snprintf(buffer, sizeof buffer, format.c_str(), value);
        }
        row += buffer;
    }
    ++rows_;
    return row;
}

int ReportPoints(GmResultFile& result, const RmVectorFile& file) {
    // Checked first, because Copy would return silently without a stream and the report would be
    // lost unnoticed.
    if (!result.stream)
        throw Exception(tarn::key::FileOpen, "the temporary file of the report cannot be made");
    // The row count goes on over several reports in the same object, so the difference gives the
    // rows of this one.
    const int before = result.GetRowCount();
    std::fprintf(result.stream, "%s\n", result.Header().c_str());
    // A file without points still gets its header line, and the result is then 0.
    for (const RmPoint* p = file.FirstPoint(); p; p = file.NextPoint(p))
        std::fprintf(result.stream, "%s\n", result.Fields(*p).c_str());
    result.Copy();
    return result.GetRowCount() - before;
}
