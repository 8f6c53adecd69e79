// Handing the definitions of macro codes down to the codes of a list.
//
// The codes are processed in list order. "#DEFAULT" hands its definitions to every
// code that does not begin with "#"; any other code expands its definitions whose
// ids begin with "#" by taking the definitions of the macro code they name (those
// whose ids it lacks), walking on over what it received, so a macro named by a
// macro is expanded in turn. What a code receives depends on how far the codes
// before it have got, and that order is kept here exactly.
//
// Nothing is copied per code: a code records the default blocks it receives and
// pointers to shared copies of the definitions its macros give (RmInheritance), and
// copies them into its chain only when asked (RmCode::Expand). Two shortcuts keep
// the walks short without changing what a code receives:
// - a code takes each macro code once: while it is processed no other code
//   changes, so a second take adds nothing;
// - a "#" definition that came from a macro code M already processed names a code
//   X that M expanded when it was processed; when X has not changed since, all of
//   X's ids are M's and so already the code's, and the expansion is skipped.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/cairn/convert.h"
#include "tarn/codes/codelist.h"
#include "tarn/codes/internal/inheritance.h"
#include "tarn/model/attrib.h"

namespace {

using Defaults = RmMacroDefinitions::Defaults;

bool IsMacroId(const std::string& id) {
    return !id.empty() && id.front() == '#';
}

// The state of one code while the list is resolved. Turns count the codes in list
// order from 1; a code changes only in its own turn and in the turns of "#DEFAULT"
// codes.
struct CodeState {
    RmCode* code = nullptr;
    bool isDefault = false;
    bool processed = false; // its own turn has passed (not for "#DEFAULT" codes)
    int turn = 0;           // its place in the list
    int changed = 0;        // the last turn that changed what it has
    std::vector<const Defaults*> before;
    std::vector<const RmAttribData*> listed;
    std::vector<const Defaults*> after;
};

class Resolver {
public:
    explicit Resolver(RmCodeList& list) : shared_(std::make_shared<RmMacroDefinitions>()) {
        int turn = 0;
        for (RmCode* code = list.First(); code != list.End(); code = code->GetNext()) {
            CodeState state;
            state.code = code;
            state.turn = ++turn;
            state.isDefault = cairn::Equal(code->GetCode(), "#DEFAULT", 0);
            states_.push_back(std::move(state));
        }
        for (CodeState& state : states_) {
            const std::string& text = state.code->GetCode();
            exact_.try_emplace(text, &state);
            if (text.find('*') != std::string::npos)
                wild_[text.size()].push_back(&state);
        }
    }

    // What each code inherits; codes that inherit nothing are left out.
    std::vector<std::pair<RmCode*, std::unique_ptr<RmInheritance>>> Run() {
        for (CodeState& state : states_) {
            if (state.isDefault)
                HandDefaults(state);
            else
                Expand(state);
        }
        std::vector<std::pair<RmCode*, std::unique_ptr<RmInheritance>>> result;
        for (CodeState& state : states_) {
            if (state.before.empty() && state.listed.empty() && state.after.empty())
                continue;
            auto inherited = std::make_unique<RmInheritance>();
            inherited->shared = shared_;
            inherited->before = std::move(state.before);
            inherited->listed = std::move(state.listed);
            inherited->after = std::move(state.after);
            result.emplace_back(state.code, std::move(inherited));
        }
        return result;
    }

private:
    // The one marked copy of a definition that codes inherit.
    const RmAttribData* Shared(const RmAttribData* definition) {
        if (owned_.count(definition))
            return definition;
        auto [found, added] = copies_.try_emplace(definition, nullptr);
        if (added) {
            auto copy = std::make_unique<RmAttribData>(*definition);
            copy->flags |= RmAttribData::FlagMacro;
            found->second = copy.get();
            owned_.insert(copy.get());
            shared_->definitions.push_back(std::move(copy));
        }
        return found->second;
    }

    // The macro code a "#" id names, as RmCodeList::FindCode with wildcards finds it:
    // the code of that text, else of the codes of its length holding "*" that
    // accept it the one with most equal characters, the first on a tie.
    CodeState* Lookup(const std::string& id) {
        auto [found, added] = lookups_.try_emplace(id, nullptr);
        if (!added)
            return found->second;
        if (auto exact = exact_.find(id); exact != exact_.end())
            return found->second = exact->second;
        auto wild = wild_.find(id.size());
        if (wild == wild_.end())
            return nullptr;
        int best = -1;
        for (CodeState* state : wild->second) {
            const std::string& c = state->code->GetCode();
            int equal = 0;
            bool accepted = true;
            for (std::size_t i = 0; i < c.size() && accepted; ++i) {
                if (c[i] == id[i])
                    ++equal;
                else if (c[i] != '*')
                    accepted = false;
            }
            if (accepted && equal > best) {
                best = equal;
                found->second = state;
            }
        }
        return found->second;
    }

    // Every definition of the code as it stands, in chain order, with whether the
    // code's own turn walked over it (then the macros it names were expanded then).
    template <class Visit> void ForEach(const CodeState& state, Visit visit) {
        const bool walked = state.processed;
        std::unordered_set<std::string_view> ids;
        const bool blocks = !state.before.empty() || !state.after.empty();
        for (const RmAttribData* d = state.code->FirstAttrib(); d; d = d->next) {
            if (blocks)
                ids.insert(d->id);
            visit(d, walked);
        }
        for (const Defaults* block : state.before)
            for (const RmAttribData* d : block->definitions)
                if (ids.insert(d->id).second)
                    visit(d, walked);
        for (const RmAttribData* d : state.listed) {
            if (blocks)
                ids.insert(d->id);
            visit(d, walked);
        }
        for (const Defaults* block : state.after)
            for (const RmAttribData* d : block->definitions)
                if (ids.insert(d->id).second)
                    visit(d, false);
    }

    // A "#DEFAULT" code's turn: every code that does not begin with "#" receives its
    // definitions as one block.
    void HandDefaults(CodeState& source) {
        auto block = std::make_unique<Defaults>();
        for (const RmAttribData* d = source.code->FirstAttrib(); d; d = d->next) {
            if (!block->ids.insert(d->id).second)
                continue;
            const RmAttribData* shared = Shared(d);
            block->definitions.push_back(shared);
            if (IsMacroId(d->id))
                block->macros.push_back(shared);
        }
        for (CodeState& target : states_) {
            if (target.code->GetCode().starts_with('#'))
                continue;
            (target.processed ? target.after : target.before).push_back(block.get());
            target.changed = source.turn;
        }
        shared_->defaults.push_back(std::move(block));
    }

    // Any other code's turn: its "#" definitions are expanded, those it receives on
    // the way included.
    void Expand(CodeState& target) {
        std::unordered_set<std::string_view> own;
        for (const RmAttribData* d = target.code->FirstAttrib(); d; d = d->next)
            own.insert(d->id);
        std::unordered_set<std::string_view> ids = own; // own and listed; blocks apart
        auto has = [&](const std::string& id) {
            if (ids.count(id))
                return true;
            for (const Defaults* block : target.before)
                if (block->ids.count(id))
                    return true;
            return false;
        };
        std::unordered_set<const CodeState*> taken;
        // For each listed definition: the turn of the processed code it came from,
        // 0 when its macros must be expanded here.
        std::vector<int> origins;
        auto expand = [&](const std::string& id, int origin) {
            CodeState* macro = Lookup(id);
            if (!macro || macro == &target || taken.count(macro))
                return;
            if (origin > 0 && macro->changed <= origin)
                return;
            taken.insert(macro);
            ForEach(*macro, [&](const RmAttribData* d, bool walked) {
                if (has(d->id))
                    return;
                const RmAttribData* shared = Shared(d);
                ids.insert(shared->id);
                target.listed.push_back(shared);
                origins.push_back(walked ? macro->turn : 0);
            });
        };

        for (const RmAttribData* d = target.code->FirstAttrib(); d; d = d->next)
            if (IsMacroId(d->id))
                expand(d->id, 0);
        for (std::size_t k = 0; k < target.before.size(); ++k) {
            for (const RmAttribData* d : target.before[k]->macros) {
                // Not in the chain when the code or an earlier block has the id.
                bool hidden = own.count(d->id) > 0;
                for (std::size_t j = 0; j < k && !hidden; ++j)
                    hidden = target.before[j]->ids.count(d->id) > 0;
                if (!hidden)
                    expand(d->id, 0);
            }
        }
        for (std::size_t i = 0; i < target.listed.size(); ++i)
            if (IsMacroId(target.listed[i]->id))
                expand(target.listed[i]->id, origins[i]);

        target.processed = true;
        if (!target.listed.empty())
            target.changed = target.turn;
    }

    std::shared_ptr<RmMacroDefinitions> shared_;
    std::vector<CodeState> states_;
    std::unordered_map<std::string_view, CodeState*> exact_;
    std::unordered_map<std::size_t, std::vector<CodeState*>> wild_;
    std::unordered_map<std::string, CodeState*> lookups_;
    std::unordered_map<const RmAttribData*, const RmAttribData*> copies_;
    std::unordered_set<const RmAttribData*> owned_;
};

} // namespace

void RmCodeList::ResolveMacros() {
    // A list resolved before (a second section read into it) holds what its codes
    // inherited then as their own from here on, as a list that copied them would.
    for (RmCode* code = First(); code != End(); code = code->GetNext())
        code->Expand();
    for (auto& [code, inherited] : Resolver(*this).Run())
        code->inherited_ = std::move(inherited);
}
