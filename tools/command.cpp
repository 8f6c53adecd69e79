#include "tools/command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>

#include "platform/cairn/path.h"
#include "platform/cairn/resource.h"
#include "platform/fellbase/control.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/file.h"
#include "tarn/files/file.h"
#include "tarn/files/mapfile.h"

namespace tarn::cli {

const std::vector<AddCommand>& Commands() {
    static const std::vector<AddCommand> commands = {AddInfo,   AddConvert, AddImport,
                                                     AddExport, AddSort,    AddCodes};
    return commands;
}

int Report(const std::string& path, const std::string& message) {
    std::cerr << "tarn: " << (path.empty() ? "" : path + ": ") << message << "\n";
    return 1;
}

int Report(const std::string& path, const Exception& error) {
    std::string message = cairn::Resource::Find(error.Key());
    if (!error.Detail().empty())
        message += ": " + error.Detail();
    return Report(path, message);
}

int Guard(const std::string& path, const std::function<void()>& work) {
    try {
        work();
        return 0;
    } catch (const Exception& e) {
        return Report(path, e);
    } catch (const std::bad_alloc&) {
        return Report(path, "out of memory");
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
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Exception("VA_ERROR_FILE_OPEN", "cannot be read");
    int type = 0;
    VmFileVersion version = 0;
    VmFile::PeekFileHeader(in, type, version);
    if (type != RmMapFile().GetType()) {
        std::string name;
        RmFile::GetTypeName(static_cast<unsigned short>(type), name, true);
        throw Exception("VA_ERROR_FILE_FORMAT", "a file of type " + std::to_string(type) +
                                                    (name.empty() ? "" : " (" + name + ")") +
                                                    ", not a map file");
    }
    in.close();
    return RmMapFile::Open(path, Progress());
}

void WriteTextFile(const std::string& path, const std::function<void(std::ostream&)>& write) {
    cairn::Path target(path);
    cairn::Path temporary = target.TemporaryName();
    try {
        {
            std::ofstream out(temporary.String(), std::ios::binary | std::ios::trunc);
            if (!out)
                throw Exception("VA_ERROR_FILE_WRITE", "cannot be created");
            write(out);
            out.close();
            if (out.fail())
                throw Exception("VA_ERROR_FILE_WRITE", "write failed");
        }
        if (!temporary.Rename(target))
            throw Exception("VA_ERROR_FILE_WRITE", "cannot be replaced");
    } catch (...) {
        temporary.Delete();
        throw;
    }
}

void KeepToExit(std::unique_ptr<RmMapFile> file) {
#if defined(__SANITIZE_ADDRESS__)
    file.reset();
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    file.reset();
#endif
#endif
    if (!file)
        return;
    // Never destroyed: the process ends with the files in it.
    static auto* kept = new std::vector<std::unique_ptr<RmMapFile>>;
    kept->push_back(std::move(file));
}

void AddVersionOption(CLI::App& command, int& version) {
    command.add_option("--version", version, "file version to write: 18, 23 or 28")
        ->check(CLI::IsMember({18, 23, 28}))
        ->default_val(28);
}

} // namespace tarn::cli
