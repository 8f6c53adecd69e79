/*
 * Holds what the commands of the tool share: the list main registers them from, error and warning
 * output, progress, and opening and saving files. A command's work runs inside Guard, which turns
 * an exception into a line on err and an exit status, so the helpers here simply throw. Both save
 * functions check for shortened ids before they write. State that outlasts a call is the progress
 * counter, the flag that makes Dispose keep files, and the axis system that XySystemScope switches
 * and restores.
 */
#include "tools/command.h"
#include "tarn/base/constants.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>

#include "platform/cairn/path.h"
#include "platform/cairn/replacefile.h"
#include "platform/cairn/resource.h"
#include "platform/fellbase/control.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/file.h"
#include "platform/fellbase/geometry.h"
#include "tarn/files/file.h"
#include "tarn/files/mapfile.h"
#include "tarn/files/mapsummary.h"
#include "tarn/model/attrib.h"
#include "tarn/stations/stationfile.h"
#include "tarn/stations/stationsummary.h"

namespace tarn::cli {

// Built on the first call and shared from then on. A command has to be in this list to exist for
// the user: main adds subcommands from here and rejects any other first word.
const std::vector<AddCommand>& Commands() {
    static const std::vector<AddCommand> commands = {
        AddInfo,   AddConvert,      AddImport,     AddExport,        AddSort,
        AddCodes,  AddClip,         AddDensify,    AddExportLandXml, AddImportLandXml,
        AddCross,  AddExportGeonic, AddVolume,     AddLabel,         AddReport,
        AddRender, AddNormalise,    AddCheckLines, AddRasterInfo};
    return commands;
}

namespace {

// Control characters of a message (from a file's bytes) as \xNN, so that a message
// cannot move the terminal's cursor or hide its own text.
std::string Printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, so UTF-8 letters in paths and messages stay readable.
        // The cast to unsigned matters: with a signed char they would be negative and compare
        // below 0x20.
        if (byte < 0x20 || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            // The high half of the byte comes first: 0x1B gives 1 and 11, so the text reads \x1b.
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

void Warn(std::ostream& err, const std::string& path, const std::string& message) {
    err << "tarn: " << Printable(path) << ": warning: " << Printable(message) << "\n";
}

// An empty path drops the path and its colon, leaving "tarn: message". The return value is always
// StatusFailed, so a caller can report and return in one statement.
int Report(std::ostream& err, const std::string& path, const std::string& message) {
    err << "tarn: " << (path.empty() ? "" : Printable(path) + ": ") << Printable(message) << "\n";
    return StatusFailed;
}

// Turns the exception into plain text, then hands over to the overload above for the escaping and
// the status.
int Report(std::ostream& err, const std::string& path, const Exception& error) {
    std::string message = cairn::Resource::Find(error.Key());
    std::string detail = error.Detail();
    // The library names the path in its details; the message names it once.
    if (!path.empty() && detail.compare(0, path.size(), path) == 0) {
        // With path a.map, the detail "a.map" becomes empty and "a.map: bad line" becomes "bad
        // line". A detail such as "a.map2: bad line" also begins with the path but has no ": "
        // right after it, so it stays whole.
        if (detail.size() == path.size())
            detail.clear();
        else if (detail.compare(path.size(), 2, ": ") == 0)
            detail.erase(0, path.size() + 2);
    }
    if (!detail.empty())
        message += ": " + detail;
    return Report(err, path, message);
}

// The order of the handlers counts: bad_alloc derives from std::exception and would otherwise be
// reported with the library's what() text.
int Guard(std::ostream& err, const std::string& path, const std::function<void()>& work) {
    try {
        work();
        return StatusDone;
    } catch (const Exception& e) {
        return Report(err, path, e);
    } catch (const std::bad_alloc&) {
        return Report(err, path, "out of memory");
    } catch (const std::exception& e) {
        return Report(err, path, e.what());
    }
}

namespace {
// Shows the position of a long read or write on one line of the terminal.
class TerminalProgress : public VmControl {
public:
    void Step(std::streamoff position, const std::string& text) override {
        // Step is called very often, so only one call in 16384 reaches the terminal; a short run
        // prints nothing at all.
        if (++steps_ % 16384 != 0)
            return;
        // The carriage return makes each update overwrite the last one; the spaces written at the
        // end cover up to three characters left from a longer line.
        std::cerr << "\r" << (text.empty() ? "working" : text);
        // A negative position means that no byte offset is known, and the count of steps is shown
        // instead. Position 1048576 shows as 1024 KiB.
        if (position >= 0)
            std::cerr << " " << position / 1024 << " KiB";
        else
            std::cerr << " " << steps_ << " items";
        std::cerr << "   " << std::flush;
    }
    ~TerminalProgress() override {
        // Ends the progress line only if one was printed, which first happens at step 16384.
        if (steps_ >= 16384)
            std::cerr << "\n";
    }

private:
    // Never reset: the one object made in Progress serves every read and write, so the count runs
    // on from one file to the next.
    unsigned long steps_ = 0;
};
} // namespace

// The caller gets a borrowed pointer to a static object and must not delete it. The terminal is
// tested on each call.
VmControl* Progress() {
    static TerminalProgress progress;
    return ::isatty(2) ? &progress : nullptr;
}

std::unique_ptr<RmMapFile> OpenMap(const std::string& path) {
    return RmMapFile::Open(path, Progress());
}

// SaveMap and SaveStations do not make this check themselves; a command has to call it before it
// saves.
void CheckNotInput(const std::string& in, const std::string& out) {
    if (cairn::Path(in).SameFile(cairn::Path(out)))
        throw Exception(tarn::key::FileWrite,
                        "the output is the input file " + in + "; write to another file");
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro, while Clang answers through __has_feature. That test sits in a nested
// #if because a preprocessor without __has_feature could not parse the call.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

bool leaveAtExit = false;

} // namespace

void LeaveFilesAtExit() {
    leaveAtExit = !kSanitized;
}

void Dispose(std::unique_ptr<RmMapFile> file) {
    // On this return the parameter goes out of scope and frees the file; a null pointer is
    // accepted.
    if (!file || !leaveAtExit)
        return;
    // Never destroyed: the process ends with the files in it.
    static auto* kept = new std::vector<std::unique_ptr<RmMapFile>>;
    kept->push_back(std::move(file));
}

namespace {
// Warns of the ids that the version cuts, or with strict refuses before anything is
// written.
void CheckCutIds(const std::vector<std::string>& cut, const std::string& path,
                 const WriteOptions& options, std::ostream& err) {
    if (cut.empty())
        return;
    std::string ids;
    // Lists each id with what remains of it, as in "LONGNAME1 (LONGNAME)" for a length of 8, so
    // that the user can spot two ids that become the same.
    for (const std::string& id : cut)
        ids += (ids.empty() ? "" : ", ") + id + " (" + id.substr(0, RmAttrib::OldIdLength) + ")";
    const std::string what = "version " + std::to_string(options.version) + " keeps only " +
                             std::to_string(RmAttrib::OldIdLength) +
                             " characters of an attribute id: " + ids;
    if (options.strict)
        throw Exception(tarn::key::FileWrite, what + "; nothing written (--strict)");
    err << "tarn: " << Printable(path) << ": warning: " << Printable(what) << "\n";
}
} // namespace

void SaveMap(RmMapFile& file, const std::string& path, const WriteOptions& options,
             std::ostream& err) {
    // Has to come before SaveAs: with strict it throws, and the output must still be untouched
    // then.
    CheckCutIds(RmCutIds(file, options.version), path, options, err);
    file.SaveAs(path, options.version, Progress());
}

void SaveStations(RmStationFile& file, const std::string& path, const WriteOptions& options,
                  std::ostream& err) {
    CheckCutIds(RmCutIds(file, options.version), path, options, err);
    file.SaveAs(path, options.version, Progress());
}

std::unique_ptr<RmStationFile> OpenStations(const std::string& path) {
    return RmStationFile::Open(path, Progress());
}

void WriteTextFile(const std::string& path, const std::function<void(std::ostream&)>& write) {
    cairn::ReplaceFile file{cairn::Path(path)};
    if (!file.Open())
        throw Exception(tarn::key::FileWrite, file.Error());
    // If write throws, Commit is not reached and the exception goes on to the caller.
    write(file.Stream());
    if (!file.Commit())
        throw Exception(tarn::key::FileWrite, file.Error());
}

// The parser keeps references into options, so the struct must live until parsing is over. A
// version outside the list fails in the parser, which main turns into status 2.
void AddWriteOptions(CLI::App& command, WriteOptions& options) {
    command.add_option("--version", options.version, "file version to write: 18, 23 or 28")
        ->check(CLI::IsMember({18, 23, 28}))
        ->default_val(28);
    command.add_flag("--strict", options.strict,
                     "refuse to write what the version cannot keep (version 18 keeps 8\n"
                     "characters of an attribute id) instead of a warning");
}

void AddXySystemOption(CLI::App& command, int& system) {
    command
        .add_option("--xy-system", system,
                    "how the map's axes stand: 0 X is the easting and Y the northing "
                    "(default), 1 X is the northing and Y the easting")
        ->check(CLI::IsMember({0, 1}));
}

// The old system is read in the initialiser, before SetXySystem replaces it. Nested scopes
// therefore unwind in the right order.
XySystemScope::XySystemScope(int system) : saved_(GetXySystem()) {
    SetXySystem(system);
}

XySystemScope::~XySystemScope() {
    SetXySystem(saved_);
}

} // namespace tarn::cli
