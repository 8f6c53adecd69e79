/*
 * Lists the feature codes of one code file, as text or as one JSON object. AddCodes fills a
 * CodesOptions from the command line, and its callback calls RunCodes, which runs PrintCodes under
 * Guard, so that a failure becomes a message and a status. PrintCodes walks seven lists in a fixed
 * order and asks Kinds for the types of each code.
 */
#include <CLI/CLI.hpp>
#include <iostream>
#include <nlohmann/json.hpp>

#include "platform/cairn/path.h"
#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"
#include "tarn/codes/code.h"
#include "tarn/codes/codefile.h"
#include "tarn/codes/codelist.h"
#include "tools/command.h"

namespace tarn::cli {

namespace {

// Tests the type flags in a fixed order, so a code with the area and point flags gives
// "point,area"; one with none of the three gives an empty string.
std::string Kinds(const RmCode& code) {
    std::string kinds;
    auto add = [&](unsigned int flag, const char* name) {
        if (code.GetFlags() & flag)
            kinds += kinds.empty() ? name : std::string(",") + name;
    };
    add(RmCode::FlagTypePoint, "point");
    add(RmCode::FlagTypeLine, "line");
    add(RmCode::FlagTypeArea, "area");
    return kinds;
}

void PrintCodes(std::ostream& out, const std::string& path, bool json) {
    cairn::Path file(path);
    if (!file.Exists())
        throw Exception(tarn::key::FileOpen, "no such file");
    RmCodeFile codes(file);
    const char* names[] = {"T1", "T2", "T3", "T4", "T5", "T6", "system"};
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (int i = 0; i < 7; ++i) {
        // Indexes 0 to 5 are T1 to T6 and 6 is the system list; names and the loop bound must
        // change together.
        const RmCodeList* list = i < 6 ? codes.GetCodeList(i) : codes.GetSystemCodes();
        nlohmann::ordered_json entries = nlohmann::ordered_json::array();
        // Text skips the heading of an empty list, while JSON keeps its key with an empty array.
        if (!json && list->Amount() > 0)
            out << "[" << names[i] << "]\n";
        for (const RmCode* code = list->First(); code != list->End(); code = code->GetNext()) {
            if (json) {
                entries.push_back({{"code", code->GetCode()},
                                   {"name", code->GetName()},
                                   {"kinds", Kinds(*code)}});
            } else {
                out << "  " << code->GetCode() << "  " << code->GetName();
                std::string kinds = Kinds(*code);
                if (!kinds.empty())
                    out << "  (" << kinds << ")";
                out << "\n";
            }
        }
        j[names[i]] = entries;
    }
    if (json)
        out << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

} // namespace

int RunCodes(const CodesOptions& options, std::ostream& out, std::ostream& err) {
    return Guard(err, options.path, [&] { PrintCodes(out, options.path, options.json); });
}

void AddCodes(CLI::App& app, int& status) {
    auto* command = app.add_subcommand("codes", "List the feature codes of a code file");
    // Shared with the callback, which runs during parsing, after this function has returned.
    auto options = std::make_shared<CodesOptions>();
    command->add_option("CODEFILE", options->path, "the code file")->required();
    command->add_flag("--json", options->json,
                      "one JSON object of lists instead of text; bytes that are not UTF-8\n"
                      "(such as Latin-1) are replaced by U+FFFD, so the JSON stays valid");
    command->footer("Example: tarn codes site.cod --json");
    command->callback([options, &status] { status = RunCodes(*options, std::cout, std::cerr); });
}

} // namespace tarn::cli
