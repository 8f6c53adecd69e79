#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class RmAttribData;

// The definitions that macro codes hand down, held once for a whole code list:
// every code that inherits a definition points at the one marked copy here instead
// of holding a copy of its own, so a "#DEFAULT" of many definitions costs memory
// with the file's size, not with its codes times its definitions. Nothing here
// changes after the list's macros are resolved.
struct RmMacroDefinitions {
    // The definitions of one "#DEFAULT" code that a code receives, as a block: the
    // first definition of each id in order; a code takes those whose ids it lacks.
    struct Defaults {
        std::vector<const RmAttribData*> definitions;
        std::unordered_set<std::string> ids;
        // The definitions whose ids begin with "#": they name further macros.
        std::vector<const RmAttribData*> macros;
    };

    // Copies of the definitions of macro codes, each marked as inherited.
    std::vector<std::unique_ptr<RmAttribData>> definitions;
    std::vector<std::unique_ptr<Defaults>> defaults;
};

// What one code inherits, in the order its chain takes it: the default blocks
// received before the code expanded its own macros, the definitions those macros
// gave it, then the default blocks received after. The code copies them into its
// chain when its definitions are first asked for (RmCode::Expand).
struct RmInheritance {
    std::shared_ptr<const RmMacroDefinitions> shared;
    std::vector<const RmMacroDefinitions::Defaults*> before;
    std::vector<const RmAttribData*> listed;
    std::vector<const RmMacroDefinitions::Defaults*> after;
};
