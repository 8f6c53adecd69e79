#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fellbase/stream.h"
#include "tarn/codes/codelist.h"
#include "tarn/model/attrib.h"

namespace {

struct Definition {
    std::string id, name;
    bool macro = false;
};
using Chain = std::vector<Definition>;

// The plain form of the rules: every code holds copies of what it inherits, the
// codes are processed one after the other in list order, and each walk goes over
// the whole chain. Codes and chains are given in list order.
std::vector<Chain> Reference(const RmCodeList& list, std::vector<Chain> chains) {
    std::vector<std::string> texts;
    for (const RmCode* code = list.First(); code != list.End(); code = code->GetNext())
        texts.push_back(code->GetCode());
    auto indexOf = [&](const RmCode* code) {
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (texts[i] == code->GetCode())
                return static_cast<int>(i);
        return -1;
    };
    auto inherit = [&](std::size_t target, std::size_t source, std::set<std::string>& ids) {
        const Chain from = chains[source];
        for (const Definition& d : from) {
            if (!ids.insert(d.id).second)
                continue;
            chains[target].push_back({d.id, d.name, true});
        }
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string upper = texts[i];
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper == "#DEFAULT") {
            for (std::size_t o = 0; o < texts.size(); ++o) {
                if (texts[o].starts_with('#'))
                    continue;
                std::set<std::string> ids;
                for (const Definition& d : chains[o])
                    ids.insert(d.id);
                inherit(o, i, ids);
            }
            continue;
        }
        std::set<std::string> ids;
        for (const Definition& d : chains[i])
            ids.insert(d.id);
        for (std::size_t k = 0; k < chains[i].size(); ++k) {
            const std::string id = chains[i][k].id;
            if (!id.starts_with('#'))
                continue;
            const RmCode* macro = list.FindCode(id, true);
            int m = macro ? indexOf(macro) : -1;
            if (m >= 0 && static_cast<std::size_t>(m) != i)
                inherit(i, static_cast<std::size_t>(m), ids);
        }
    }
    return chains;
}

std::string Describe(const Chain& chain) {
    std::string s;
    for (const Definition& d : chain)
        s += d.id + "=" + d.name + (d.macro ? "(m) " : " ");
    return s;
}

std::string Describe(const RmCode& code) {
    Chain chain;
    for (const RmAttribData* d = code.FirstAttrib(); d; d = d->next)
        chain.push_back({d->id, d->name, (d->flags & RmAttribData::FlagMacro) != 0});
    return Describe(chain);
}

// Random lists of macro codes, "#DEFAULT" (in another case too), plain codes before
// and after them in the list, and a wildcard code, whose definitions name macros
// and share ids with different names, so that the order of processing decides which
// definition a code ends up with. The shared, deferred inheritance must give every
// code the chain the plain rules give it.
TEST(CodeListMacros, InheritedChainsFollowThePlainRules) {
    const std::vector<std::string> codes = {
        "#A", "#B", "#C", "#D", "#E", "#DEFAULT", "#default", "1", "2", "GS", "TREE", "W*LL", "#*"};
    const std::vector<std::string> ids = {"P",  "Q",  "R",  "S",        "#A", "#B",
                                          "#C", "#D", "#E", "#DEFAULT", "#X", "#Z"};
    std::mt19937 rng(20261222);
    for (int round = 0; round < 400; ++round) {
        std::map<std::string, Chain> own;
        std::string text;
        for (const std::string& code : codes) {
            if (rng() % 5 == 0)
                continue; // not every code in every list
            Chain chain;
            const int count = static_cast<int>(rng() % 5);
            for (int k = 0; k < count; ++k)
                chain.push_back({ids[rng() % ids.size()], code + "." + std::to_string(k)});
            own[code] = chain;
            text += code + " name\n      0,1,1,1,1,0\n      0,1,1,1,1,0\n      0,1,1,1,1,0\n"
                           "      0\n";
            if (!chain.empty()) {
                text += "      ATTR\n";
                for (const Definition& d : chain)
                    text += "      " + d.id + "," + d.name + "\n";
            }
            text += "\n";
        }
        RmCodeList list;
        std::istringstream is(text);
        VmInput in(is, VmVersion28);
        list.Read(in);

        std::vector<Chain> chains;
        for (const RmCode* code = list.First(); code != list.End(); code = code->GetNext())
            chains.push_back(own.at(code->GetCode()));
        const std::vector<Chain> expected = Reference(list, chains);
        std::size_t i = 0;
        for (const RmCode* code = list.First(); code != list.End(); code = code->GetNext(), ++i) {
            EXPECT_EQ(Describe(*code), Describe(expected[i])) << code->GetCode() << "\n" << text;
            EXPECT_EQ(code->GetAttribCount(), static_cast<int>(expected[i].size()));
        }
        if (HasFailure())
            break;
    }
}

// A copy of a list, and of a code, holds the same definitions as the original,
// also when neither has been asked for them before.
TEST(CodeListMacros, CopiesInheritTheSame) {
    const std::string text = "#DEFAULT d\n      0\n      0\n      0\n      0\n      ATTR\n"
                             "      Q,q\n      #M,m\n\n"
                             "#M m\n      0\n      0\n      0\n      0\n      ATTR\n      R,r\n\n"
                             "GS g\n      0\n      0\n      0\n      0\n      ATTR\n      P,p\n\n";
    auto list = std::make_unique<RmCodeList>();
    std::istringstream is(text);
    VmInput in(is, VmVersion28);
    list->Read(in);
    RmCodeList copy(*list);
    RmCode single(*list->FindCode("GS", false));
    list.reset(); // the copies outlive the original
    EXPECT_EQ(Describe(*copy.FindCode("GS", false)), "P=p Q=q(m) #M=m(m) R=r(m) ");
    EXPECT_EQ(Describe(single), "P=p Q=q(m) #M=m(m) R=r(m) ");
    // A definition added later goes after the inherited ones, as it always did.
    single.Add(new RmAttribData());
    EXPECT_EQ(single.GetAttribCount(), 5);
}

} // namespace
