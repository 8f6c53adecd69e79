#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fellbase/stream.h"
#include "tarn/codes/codelist.h"
#include "tarn/model/attrib.h"

namespace {

RmCode* MakeCode(const std::string& text, const std::string& name = {}) {
    auto* code = new RmCode();
    code->SetCode(text);
    code->SetName(name.empty() ? "name of " + text : name);
    return code;
}

RmAttribData* MakeDefinition(const std::string& id, const std::string& name = {}) {
    auto* d = new RmAttribData();
    d->id = id;
    d->name = name.empty() ? id : name;
    return d;
}

std::vector<std::string> Codes(const RmCodeList& list) {
    std::vector<std::string> codes;
    for (const RmCode* c = list.First(); c != list.End(); c = c->GetNext())
        codes.push_back(c->GetCode());
    return codes;
}

std::string Found(const RmCode* code) {
    return code ? code->GetCode() : "(none)";
}

// The lookups run one after the other on the same list, so the cache sees each
// earlier answer.
TEST(CodeList, LookupRulesInSequence) {
    RmCodeList list;
    for (const char* c : {"1**", "12*", "123", "1*3", "A*", "AB", "XY*Z"})
        list.Add(MakeCode(c));

    struct Case {
        const char* text;
        bool wild;
        const char* found;
    };
    const Case cases[] = {
        {"123", false, "123"},                          // exact
        {"123", true, "123"},                           // exact wins over every wildcard
        {"124", false, "(none)"}, {"124", true, "12*"}, // two equal characters beat one
        {"124", false, "(none)"}, // a wildcard hit must not answer an exact lookup
        {"124", true, "12*"},     {"183", true, "1*3"}, // "1*3" has two equal characters, "1**" one
        {"199", true, "1**"},     {"12*", true, "12*"}, // the text itself holds "*": exact
        {"1**", false, "1**"},    {"AC", false, "(none)"}, // an exact miss is cached ...
        {"AC", true, "A*"},                              // ... and must not hide the wildcard match
        {"AC", false, "(none)"},  {"A", true, "(none)"}, // other lengths never match
        {"ABC", true, "(none)"},  {"XYQZ", true, "XY*Z"},  {"", true, "(none)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Found(list.FindCode(c.text, c.wild)), c.found) << c.text << " wild " << c.wild;
}

TEST(CodeList, WildcardTieKeepsEarlierCode) {
    RmCodeList list;
    // Both accept "AB" with one equal character; "*B" comes first in code order.
    list.Add(MakeCode("A*"));
    list.Add(MakeCode("*B"));
    ASSERT_EQ(Codes(list).front(), "*B");
    EXPECT_EQ(Found(list.FindCode("AB", true)), "*B");
    EXPECT_EQ(Found(list.FindCode("AB", false)), "(none)");
}

TEST(CodeList, NameLookupAndCache) {
    RmCodeList list;
    list.Add(MakeCode("10", "Fence"));
    list.Add(MakeCode("20", "Wall"));
    list.Add(MakeCode("2*", "Wall"));
    EXPECT_EQ(Found(list.FindName("Wall")), "2*"); // "2*" sorts before "20"
    EXPECT_EQ(Found(list.FindName("Fence")), "10");
    // A failed name lookup must not leave a null behind for the code found before.
    EXPECT_EQ(list.FindName("Hedge"), nullptr);
    EXPECT_EQ(Found(list.FindCode("10", false)), "10");
    // The cache filled by a name lookup answers exact and wildcard lookups of its
    // code alike.
    EXPECT_EQ(Found(list.FindName("Fence")), "10");
    EXPECT_EQ(Found(list.FindCode("10", false)), "10");
    EXPECT_EQ(Found(list.FindCode("10", true)), "10");
    EXPECT_EQ(Found(list.FindCode("25", true)), "2*");
    EXPECT_EQ(Found(list.FindCode("20", true)), "20");
}

TEST(CodeList, RemoveEmptiesTheCache) {
    RmCodeList list;
    RmCode* code = list.Add(MakeCode("7"));
    ASSERT_EQ(list.FindCode("7", false), code);
    list.Remove(code);
    EXPECT_EQ(list.FindCode("7", false), nullptr);
    EXPECT_EQ(list.Amount(), 0u);
}

TEST(CodeList, SortedInsertionDropsDuplicates) {
    RmCodeList list;
    for (const char* c : {"B", "A", "C", "A", "AB"})
        list.Add(MakeCode(c));
    EXPECT_EQ(Codes(list), (std::vector<std::string>{"A", "AB", "B", "C"}));
    EXPECT_EQ(list.Amount(), 4u);
    RmCode* duplicate = MakeCode("B");
    EXPECT_EQ(list.Add(duplicate), nullptr); // deleted by the list (asan checks)
    // The inserted code is the cached one.
    RmCode* d = list.Add(MakeCode("D"));
    EXPECT_EQ(list.FindCode("D", false), d);
}

TEST(CodeList, CopyIsDeep) {
    RmCodeList list;
    list.SetTitle("Feature codes");
    RmCode* code = list.Add(MakeCode("GS"));
    code->Add(MakeDefinition("QUALITY"));
    RmCodeList copy(list);
    EXPECT_EQ(copy.GetTitle(), "Feature codes");
    ASSERT_EQ(Codes(copy), Codes(list));
    const RmCode* copied = copy.FindCode("GS", false);
    ASSERT_NE(copied, code);
    ASSERT_NE(copied->FindCode("QUALITY"), nullptr);
    EXPECT_NE(copied->FindCode("QUALITY"), code->FindCode("QUALITY"));
}

TEST(Code, NameString) {
    struct Case {
        const char* text;
        const char* name;
        const char* area; // GetAreaName
        const char* back; // GetNameString
    };
    const Case cases[] = {
        {"Hedge", "Hedge", "Hedge", "Hedge"},
        {"Hedge;Hedge area", "Hedge", "Hedge area", "Hedge;Hedge area"},
        {"Pond;Water;deep", "Pond", "Water;deep", "Pond;Water;deep"},
        {"Bank;", "Bank", "Bank", "Bank"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        RmCode code;
        code.SetAreaName("stale");
        code.SetNameString(c.text);
        EXPECT_EQ(code.GetName(), c.name) << c.text;
        EXPECT_EQ(code.GetAreaName(), c.area) << c.text;
        EXPECT_EQ(code.GetNameString(), c.back) << c.text;
    }
}

TEST(Code, NumericAndAttributeQueries) {
    const std::pair<const char*, bool> numeric[] = {{"123", true}, {"1.5", true}, {"12*", true},
                                                    {"", true},    {"A1", false}, {"1 2", false}};
    for (auto [text, expected] : numeric) {
        RmCode code;
        code.SetCode(text);
        EXPECT_EQ(code.Numeric(), expected) << text;
    }

    RmCodeList list;
    RmCode* code = list.Add(MakeCode("MH"));
    RmAttribData* shape = MakeDefinition("SHAPE", "Shape");
    shape->Add(new RmString(1, "round"));
    shape->Add(new RmString(2, "square"));
    code->Add(shape);
    code->Add(MakeDefinition("COVER", "Cover level"));
    EXPECT_EQ(code->GetAttribCount(), 2);
    EXPECT_EQ(code->FindName("Cover level"), code->FindCode("COVER"));
    EXPECT_EQ(list.AttrValue("MH", "SHAPE", 2), "square");
    EXPECT_EQ(list.AttrValue("MH", "SHAPE", 3), "");
    EXPECT_EQ(list.AttrValue("XX", "SHAPE", 2), "");
    EXPECT_TRUE(list.CheckAttr("MH", "SHAPE", 1, ""));
    EXPECT_FALSE(list.CheckAttr("MH", "WIDTH", 1, ""));
    // COMMENT is always allowed, even for a code that does not exist.
    EXPECT_TRUE(list.CheckAttr("NOPE", "COMMENT", 0, "anything"));
    EXPECT_TRUE(code->CheckAttr("COMMENT", 0, "x"));
}

// Reads the code blocks of one section.
void ReadSection(RmCodeList& list, const std::string& text) {
    std::istringstream is(text);
    VmInput in(is, VmVersion23);
    list.Read(in);
}

// The definitions of a code as "ID=name", inherited ones marked "(m)".
std::string Definitions(const RmCode& code) {
    std::string s;
    for (const RmAttribData* d = code.FirstAttrib(); d; d = d->next)
        s += d->id + "=" + d->name + ((d->flags & RmAttribData::FlagMacro) ? "(m) " : " ");
    return s;
}

TEST(CodeList, MacroCodesHandDownDefinitions) {
    RmCodeList list;
    ReadSection(list, "#DEFAULT Defaults\n"
                      "      0,1,0,0,0,0\n"
                      "      ATTR\n"
                      "      QUALITY,Quality,1=good\n"
                      "      NOTE,Note\n"
                      "\n"
                      "#VEG Vegetation\n"
                      "      ATTR\n"
                      "      SPECIES,Species\n"
                      "      #MORE,More\n"
                      "\n"
                      "#MORE More\n"
                      "      ATTR\n"
                      "      AGE,Age\n"
                      "\n"
                      "TREE Tree\n"
                      "      ATTR\n"
                      "      #VEG,Vegetation\n"
                      "      NOTE,Own note\n"
                      "\n"
                      "GS Ground\n"
                      "\n");
    const RmCode* tree = list.FindCode("TREE", false);
    ASSERT_NE(tree, nullptr);
    // #DEFAULT comes first, so TREE gets QUALITY before its "#" definitions are
    // expanded; then those of #VEG and, received from #VEG, those of #MORE. Its own
    // NOTE stays.
    EXPECT_EQ(Definitions(*tree), "#VEG=Vegetation NOTE=Own note QUALITY=Quality(m) "
                                  "SPECIES=Species(m) #MORE=More(m) AGE=Age(m) ");
    const RmCode* gs = list.FindCode("GS", false);
    ASSERT_NE(gs, nullptr);
    EXPECT_EQ(Definitions(*gs), "QUALITY=Quality(m) NOTE=Note(m) ");
    // Macro codes themselves get no defaults.
    EXPECT_EQ(Definitions(*list.FindCode("#MORE", false)), "AGE=Age ");
    // An inherited enumeration answers like an own one.
    EXPECT_EQ(list.AttrValue("GS", "QUALITY", 1), "good");
}

TEST(CodeList, MacrosNamingEachOtherEnd) {
    RmCodeList list;
    ReadSection(list, "#A A\n      ATTR\n      #B,b\n      X,x\n\n"
                      "#B B\n      ATTR\n      #A,a\n      Y,y\n\n"
                      "C C\n      ATTR\n      #A,a\n\n");
    EXPECT_EQ(Definitions(*list.FindCode("C", false)), "#A=a #B=b(m) X=x(m) Y=y(m) ");
}

} // namespace
