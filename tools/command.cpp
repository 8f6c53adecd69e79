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
#include "tarn/files/file.h"
#include "tarn/files/mapfile.h"
#include "tarn/files/mapsummary.h"
#include "tarn/model/attrib.h"

namespace tarn::cli {

const std::vector<AddCommand>& Commands() {
    static const std::vector<AddCommand> commands = {
        AddInfo,   AddConvert, AddImport, AddExport, AddSort,      AddCodes,     AddCross,
        AddVolume, AddLabel,   AddReport, AddRender, AddNormalise, AddCheckLines};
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
        if (byte < 0x20 || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

int Report(std::ostream& err, const std::string& path, const std::string& message) {
    err << "tarn: " << (path.empty() ? "" : Printable(path) + ": ") << Printable(message) << "\n";
    return StatusFailed;
}

int Report(std::ostream& err, const std::string& path, const Exception& error) {
    std::string message = cairn::Resource::Find(error.Key());
    std::string detail = error.Detail();
    // The library names the path in its details; the message names it once.
    if (!path.empty() && detail.compare(0, path.size(), path) == 0) {
        if (detail.size() == path.size())
            detail.clear();
        else if (detail.compare(path.size(), 2, ": ") == 0)
            detail.erase(0, path.size() + 2);
    }
    if (!detail.empty())
        message += ": " + detail;
    return Report(err, path, message);
}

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
        if (++steps_ % 16384 != 0)
            return;
        std::cerr << "\r" << (text.empty() ? "working" : text);
        if (position >= 0)
            std::cerr << " " << position / 1024 << " KiB";
        else
            std::cerr << " " << steps_ << " items";
        std::cerr << "   " << std::flush;
    }
    ~TerminalProgress() override {
        if (steps_ >= 16384)
            std::cerr << "\n";
    }

private:
    unsigned long steps_ = 0;
};
} // namespace

VmControl* Progress() {
    static TerminalProgress progress;
    return ::isatty(2) ? &progress : nullptr;
}

std::unique_ptr<RmMapFile> OpenMap(const std::string& path) {
    return RmMapFile::Open(path, Progress());
}

void CheckNotInput(const std::string& in, const std::string& out) {
    if (cairn::Path(in).SameFile(cairn::Path(out)))
        throw Exception(tarn::key::FileWrite,
                        "the output is the input file " + in + "; write to another file");
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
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
    if (!file || !leaveAtExit)
        return;
    // Never destroyed: the process ends with the files in it.
    static auto* kept = new std::vector<std::unique_ptr<RmMapFile>>;
    kept->push_back(std::move(file));
}

void SaveMap(RmMapFile& file, const std::string& path, const WriteOptions& options,
             std::ostream& err) {
    const std::vector<std::string> cut = RmCutIds(file, options.version);
    if (!cut.empty()) {
        std::string ids;
        for (const std::string& id : cut)
            ids +=
                (ids.empty() ? "" : ", ") + id + " (" + id.substr(0, RmAttrib::OldIdLength) + ")";
        const std::string what = "version " + std::to_string(options.version) + " keeps only " +
                                 std::to_string(RmAttrib::OldIdLength) +
                                 " characters of an attribute id: " + ids;
        if (options.strict)
            throw Exception(tarn::key::FileWrite, what + "; nothing written (--strict)");
        err << "tarn: " << Printable(path) << ": warning: " << Printable(what) << "\n";
    }
    file.SaveAs(path, options.version, Progress());
}

void WriteTextFile(const std::string& path, const std::function<void(std::ostream&)>& write) {
    cairn::ReplaceFile file{cairn::Path(path)};
    if (!file.Open())
        throw Exception(tarn::key::FileWrite, file.Error());
    write(file.Stream());
    if (!file.Commit())
        throw Exception(tarn::key::FileWrite, file.Error());
}

void AddWriteOptions(CLI::App& command, WriteOptions& options) {
    command.add_option("--version", options.version, "file version to write: 18, 23 or 28")
        ->check(CLI::IsMember({18, 23, 28}))
        ->default_val(28);
    command.add_flag("--strict", options.strict,
                     "refuse to write what the version cannot keep (version 18 keeps 8\n"
                     "characters of an attribute id) instead of a warning");
}

} // namespace tarn::cli
