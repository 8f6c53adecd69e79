#include "tools/command.h"

#include <unistd.h>

#include <iostream>

#include "platform/cairn/resource.h"
#include "platform/fellbase/control.h"
#include "platform/fellbase/exception.h"

namespace tarn::cli {

const std::vector<AddCommand>& Commands() {
    static const std::vector<AddCommand> commands = {};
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

namespace {
// Shows the position of a long read or write on one line of the terminal.
class TerminalProgress : public VmControl {
public:
    void Step(std::streamoff position, const std::string& text) override {
        if (++steps_ % 4096 != 0)
            return;
        std::cerr << "\r" << (text.empty() ? "working" : text);
        if (position >= 0)
            std::cerr << " " << position / 1024 << " KiB";
        std::cerr << std::flush;
    }
    ~TerminalProgress() override {
        if (steps_ >= 4096)
            std::cerr << "\n";
    }

private:
    unsigned long steps_ = 0;
};
}  // namespace

VmControl* Progress() {
    static TerminalProgress progress;
    return ::isatty(2) ? &progress : nullptr;
}

}  // namespace tarn::cli
