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
//   X's ids are M's and so already the code's, and the expansion is skipped;
// - what a macro code X received from a macro code the code has taken already is
//   all the code's already, and is not looked at again when the code takes X.

#include <cstdint>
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
using Bits = std::vector<std::uint64_t>;

bool IsMacroId(const std::string& id) {
    return !id.empty() && id.front() == '#';
}

// A definition and the number of its id: every id of the list is numbered, so sets
// of ids are bits.
struct Item {
    const RmAttribData* definition;
    std::size_t id;
};

// The state of one code while the list is resolved. Turns count the codes in list
// order from 1; a code changes only in its own turn and in the turns of "#DEFAULT"
// codes.
struct CodeState {
    RmCode* code = nullptr;
    std::size_t index = 0;
    bool isDefault = false;
    bool processed = false; // its own turn has passed (not for "#DEFAULT" codes)
    int turn = 0;
    int changed = 0; // the last turn that changed what it has
    std::vector<Item> own;
    std::vector<const Defaults*> before;
    std::vector<const RmAttribData*> listed; // shared copies
    std::vector<std::uint32_t> listedIds;
    std::vector<const Defaults*> after;
    // The runs of listed that each macro code gave: the code and the end of its run.
    std::vector<std::pair<const CodeState*, std::size_t>> runs;
};

class Resolver {
public:
    explicit Resolver(RmCodeList& list) : shared_(std::make_shared<RmMacroDefinitions>()) {
        int turn = 0;
        for (RmCode* code = list.First(); code != list.End(); code = code->GetNext()) {
            CodeState state;
            state.code = code;
            state.index = states_.size();
            state.turn = ++turn;
            state.isDefault = cairn::Equal(code->GetCode(), "#DEFAULT", 0);
            for (const RmAttribData* d = code->FirstAttrib(); d; d = d->next)
                state.own.push_back({d, Number(d->id)});
            states_.push_back(std::move(state));
        }
        words_ = (names_.size() + 63) / 64;
        macros_.assign(names_.size(), nullptr);
        looked_.assign(names_.size(), false);
        taken_.assign(states_.size(), 0);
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
    // Below this many listed definitions a macro code is walked, not compared.
    static constexpr std::size_t kSmall = 16;

    struct Block {
        std::vector<std::size_t> ids; // of the definitions, in order
        Bits bits;
    };

    std::size_t Number(const std::string& id) {
        auto [found, added] = numbers_.try_emplace(id, names_.size());
        if (added)
            names_.push_back(&found->first);
        return found->second;
    }

    static void Set(Bits& bits, std::size_t id) { bits[id / 64] |= std::uint64_t{1} << (id % 64); }
    static bool Has(const Bits& bits, std::size_t id) { return (bits[id / 64] >> (id % 64)) & 1u; }
    static bool Within(const Bits& part, const Bits& whole) {
        for (std::size_t i = 0; i < part.size(); ++i)
            if (part[i] & ~whole[i])
                return false;
        return true;
    }

    // The one marked copy of a code's own definition that codes inherit.
    const RmAttribData* Shared(const RmAttribData* definition) {
        auto [found, added] = copies_.try_emplace(definition, nullptr);
        if (added) {
            auto copy = std::make_unique<RmAttribData>(*definition);
            copy->flags |= RmAttribData::FlagMacro;
            found->second = copy.get();
            shared_->definitions.push_back(std::move(copy));
        }
        return found->second;
    }

    // The macro code a "#" id names, as RmCodeList::FindCode with wildcards finds it:
    // the code of that text, else of the codes of its length holding "*" that
    // accept it the one with most equal characters, the first on a tie. The list
    // does not change while it is resolved, so each id is looked up once.
    CodeState* Lookup(std::size_t number) {
        if (looked_[number])
            return macros_[number];
        looked_[number] = true;
        const std::string& id = *names_[number];
        if (auto exact = exact_.find(id); exact != exact_.end())
            return macros_[number] = exact->second;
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
                macros_[number] = state;
            }
        }
        return macros_[number];
    }

    // Every definition of the code as it stands, in chain order: visit gets the
    // item, whether the code's own turn walked over it (then the macros it names
    // were expanded then) and whether it is a shared copy already. The runs of
    // macro codes that skip names are left out (a code that has taken a macro code
    // has every id of it).
    template <class Skip, class Visit>
    void ForEach(const CodeState& state, Skip skip, Visit visit) {
        const bool walked = state.processed;
        const bool blocks = !state.before.empty() || !state.after.empty();
        Bits seen(blocks ? words_ : 0, 0);
        auto block = [&](const Defaults* defaults, bool walkedHere) {
            const Block& numbers = blocks_.at(defaults);
            for (std::size_t i = 0; i < numbers.ids.size(); ++i) {
                if (Has(seen, numbers.ids[i]))
                    continue;
                Set(seen, numbers.ids[i]);
                visit(Item{defaults->definitions[i], numbers.ids[i]}, walkedHere, true);
            }
        };
        for (const Item& item : state.own) {
            if (blocks)
                Set(seen, item.id);
            visit(item, walked, false);
        }
        for (const Defaults* defaults : state.before)
            block(defaults, walked);
        std::size_t begin = 0;
        for (const auto& [source, end] : state.runs) {
            if (!skip(source)) {
                for (std::size_t i = begin; i < end; ++i) {
                    if (blocks)
                        Set(seen, state.listedIds[i]);
                    visit(Item{state.listed[i], state.listedIds[i]}, walked, true);
                }
            }
            begin = end;
        }
        for (const Defaults* defaults : state.after)
            block(defaults, false);
    }

    // The ids a code has as it stands, kept until the code changes.
    const Bits& IdsOf(const CodeState& state) {
        Cached& cached = bits_[&state];
        if (cached.bits.empty() || cached.changed != state.changed) {
            cached.bits.assign(words_, 0);
            cached.changed = state.changed;
            ForEach(
                state, [](const CodeState*) { return false; },
                [&](const Item& item, bool, bool) { Set(cached.bits, item.id); });
        }
        return cached.bits;
    }

    // A "#DEFAULT" code's turn: every code that does not begin with "#" receives its
    // definitions as one block.
    void HandDefaults(CodeState& source) {
        auto defaults = std::make_unique<Defaults>();
        Block& numbers = blocks_[defaults.get()];
        numbers.bits.assign(words_, 0);
        for (const Item& item : source.own) {
            if (Has(numbers.bits, item.id))
                continue;
            Set(numbers.bits, item.id);
            const RmAttribData* shared = Shared(item.definition);
            defaults->ids.insert(shared->id);
            defaults->definitions.push_back(shared);
            numbers.ids.push_back(item.id);
            if (IsMacroId(shared->id))
                defaults->macros.push_back(shared);
        }
        for (CodeState& target : states_) {
            if (target.code->GetCode().starts_with('#'))
                continue;
            (target.processed ? target.after : target.before).push_back(defaults.get());
            target.changed = source.turn;
        }
        shared_->defaults.push_back(std::move(defaults));
    }

    // Any other code's turn: its "#" definitions are expanded, those it receives on
    // the way included.
    void Expand(CodeState& target) {
        // Every id the code has so far: own, in blocks and received.
        Bits all(words_, 0);
        for (const Item& item : target.own)
            Set(all, item.id);
        for (const Defaults* defaults : target.before) {
            const Bits& bits = blocks_.at(defaults).bits;
            for (std::size_t i = 0; i < words_; ++i)
                all[i] |= bits[i];
        }
        auto taken = [&](const CodeState* state) { return taken_[state->index] == target.turn; };
        // For each listed definition: the turn of the processed code it came from,
        // 0 when its macros must be expanded here.
        std::vector<int> origins;
        auto expand = [&](std::size_t id, int origin) {
            CodeState* macro = Lookup(id);
            if (!macro || macro == &target || taken(macro))
                return;
            if (origin > 0 && macro->changed <= origin)
                return;
            taken_[macro->index] = target.turn;
            // A macro code whose ids are all the code's already, however many
            // definitions it has, gives nothing.
            if (macro->listed.size() > kSmall && Within(IdsOf(*macro), all))
                return;
            const std::size_t start = target.listed.size();
            ForEach(*macro, taken, [&](const Item& item, bool walked, bool shared) {
                if (Has(all, item.id))
                    return;
                Set(all, item.id);
                target.listed.push_back(shared ? item.definition : Shared(item.definition));
                target.listedIds.push_back(static_cast<std::uint32_t>(item.id));
                origins.push_back(walked ? macro->turn : 0);
            });
            if (target.listed.size() > start)
                target.runs.emplace_back(macro, target.listed.size());
        };

        Bits own(words_, 0);
        for (const Item& item : target.own) {
            Set(own, item.id);
            if (IsMacroId(item.definition->id))
                expand(item.id, 0);
        }
        for (std::size_t k = 0; k < target.before.size(); ++k) {
            const Block& numbers = blocks_.at(target.before[k]);
            for (std::size_t i = 0; i < numbers.ids.size(); ++i) {
                const std::size_t id = numbers.ids[i];
                if (!IsMacroId(*names_[id]))
                    continue;
                // Not in the chain when the code or an earlier block has the id.
                bool hidden = Has(own, id);
                for (std::size_t j = 0; j < k && !hidden; ++j)
                    hidden = Has(blocks_.at(target.before[j]).bits, id);
                if (!hidden)
                    expand(id, 0);
            }
        }
        for (std::size_t i = 0; i < target.listed.size(); ++i)
            if (IsMacroId(target.listed[i]->id))
                expand(target.listedIds[i], origins[i]);

        target.processed = true;
        if (!target.listed.empty())
            target.changed = target.turn;
    }

    struct Cached {
        Bits bits;
        int changed = 0;
    };

    std::shared_ptr<RmMacroDefinitions> shared_;
    std::vector<CodeState> states_;
    std::unordered_map<std::string, std::size_t> numbers_;
    std::vector<const std::string*> names_;
    std::size_t words_ = 0;
    std::vector<CodeState*> macros_;
    std::vector<bool> looked_;
    std::vector<int> taken_; // the turn of the code that has taken it
    std::unordered_map<std::string_view, CodeState*> exact_;
    std::unordered_map<std::size_t, std::vector<CodeState*>> wild_;
    std::unordered_map<const RmAttribData*, const RmAttribData*> copies_;
    std::unordered_map<const Defaults*, Block> blocks_;
    std::unordered_map<const CodeState*, Cached> bits_;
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
