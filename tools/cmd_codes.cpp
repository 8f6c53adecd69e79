#include <CLI/CLI.hpp>
#include <iostream>
#include <nlohmann/json.hpp>

#include "platform/cairn/path.h"
#include "platform/fellbase/exception.h"
#include "tarn/codes/code.h"
#include "tarn/codes/codefile.h"
#include "tarn/codes/codelist.h"
#include "tools/command.h"

namespace tarn::cli {

namespace {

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

void PrintCodes(const std::string& path, bool json) {
    cairn::Path file(path);
    if (!file.Exists())
        throw Exception("VA_ERROR_FILE_OPEN", "no such file");
    RmCodeFile codes(file);
    const char* names[] = {"T1", "T2", "T3", "T4", "T5", "T6", "system"};
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (int i = 0; i < 7; ++i) {
        const RmCodeList* list = i < 6 ? codes.GetCodeList(i) : codes.GetSystemCodes();
        nlohmann::ordered_json entries = nlohmann::ordered_json::array();
        if (!json && list->Amount() > 0)
            std::cout << "[" << names[i] << "]\n";
        for (const RmCode* code = list->First(); code != list->End(); code = code->GetNext()) {
            if (json) {
                entries.push_back({{"code", code->GetCode()},
                                   {"name", code->GetName()},
                                   {"kinds", Kinds(*code)}});
            } else {
                std::cout << "  " << code->GetCode() << "  " << code->GetName();
                std::string kinds = Kinds(*code);
                if (!kinds.empty())
                    std::cout << "  (" << kinds << ")";
                std::cout << "\n";
            }
        }
        j[names[i]] = entries;
    }
    if (json)
        std::cout << j.dump(2) << "\n";
}

} // namespace

void AddCodes(CLI::App& app, int& status) {
    auto* command = app.add_subcommand("codes", "List the feature codes of a code file");
    auto path = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    command->add_option("CODEFILE", *path, "the code file")->required();
    command->add_flag("--json", *json, "one JSON object of lists instead of text");
    command->footer("Example: tarn codes site.cod --json");
    command->callback(
        [path, json, &status] { status = Guard(*path, [&] { PrintCodes(*path, *json); }); });
}

} // namespace tarn::cli
