#include <CLI/CLI.hpp>
#include <iostream>

#include "platform/cairn/replacefile.h"
#include "tarn/tarn.h"
#include "tools/command.h"

namespace {

int Main(int argc, char** argv) {
    // An interrupted save leaves no temporary file behind.
    cairn::ReplaceFile::RemoveOnSignals();
    CLI::App app{"tarn reads, converts and reports survey data files.", "tarn"};
    app.set_version_flag("--version", std::string("tarn ") + tarn::Version());
    app.require_subcommand(1);
    int status = 0;
    for (const auto& add : tarn::cli::Commands())
        add(app, status);
    // A first word that is neither an option nor a command is reported as such; the
    // parser alone would only say that a command is missing.
    if (argc > 1 && argv[1][0] != '-') {
        bool known = false;
        for (const CLI::App* sub : app.get_subcommands({}))
            known = known || sub->get_name() == argv[1];
        if (!known) {
            std::cerr << "tarn: unknown command '" << argv[1]
                      << "'; run tarn --help for the commands\n";
            return 2;
        }
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version go to standard output with status 0; every other parse
        // failure is a usage error, status 2.
        if (e.get_exit_code() == 0)
            return app.exit(e);
        app.exit(e, std::cerr, std::cerr);
        return 2;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // The commands report their own errors; this is the last guard, so that the
    // program never ends by abort.
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "tarn: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "tarn: unexpected error\n";
    }
    return 1;
}
