#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/fellbase/symbol.h"
#include "tarn/codes/codefile.h"

namespace {

const std::string kExample = std::string(TARN_SOURCE_DIR) + "/examples/site.cod";

TEST(CodeSymbols, BoundByName) {
    RmCodeFile file{cairn::Path(kExample)};
    const RmCode* gs = file.FindCode(2, "GS");
    EXPECT_EQ(gs->GetPointDrawData().GetSymbol(), file.GetSymbol("DOT"));
    EXPECT_NE(gs->GetPointDrawData().GetSymbol(), nullptr);
    EXPECT_EQ(gs->GetPointDrawData().GetSecondSymbol(), nullptr);
    // "SQUARE:CROSS": two symbols, so no split even with draw flag 0x20.
    const RmCode* mh = file.FindCode(2, "MH");
    EXPECT_EQ(mh->GetPointDrawData().GetSymbol(), file.GetSymbol("SQUARE"));
    EXPECT_EQ(mh->GetPointDrawData().GetSecondSymbol(), file.GetSymbol("CROSS"));
    EXPECT_EQ(mh->GetFirstSplitSymbol(), nullptr);
    // Patterns that the symbol list lacks bind to nothing.
    EXPECT_EQ(file.FindCode(2, "HDG")->GetLineDrawData().GetSymbol(), nullptr);
    EXPECT_EQ(file.GetFont("LABEL")->GetFace(), "Sans");
}

TEST(CodeSymbols, SplitSymbolsAreRebuiltEachTime) {
    RmCodeFile file{cairn::Path(kExample)};
    RmCode* tree = file.FindCode(2, "TREE");
    ASSERT_NE(tree->GetFirstSplitSymbol(), nullptr);
    const VmSymbol* whole = file.GetSymbol("TREE");
    ASSERT_NE(whole, nullptr);
    auto check = [&](const RmCode& code) {
        const RmDrawData& point = code.GetPointDrawData();
        EXPECT_EQ(point.GetSymbol(), code.GetFirstSplitSymbol());
        EXPECT_EQ(point.GetSecondSymbol(), code.GetSecondSplitSymbol());
        VmSymbol left(*whole), right(*whole);
        left.Build(1, 0);
        right.Build(0, 1);
        EXPECT_EQ(code.GetFirstSplitSymbol()->GetStrokes(), left.GetStrokes());
        EXPECT_EQ(code.GetSecondSplitSymbol()->GetStrokes(), right.GetStrokes());
    };
    check(*tree);
    // Binding again releases the halves built before (the asan build checks leaks).
    for (int i = 0; i < 3; ++i)
        file.UpdateSymbolPointers();
    check(*tree);

    // A copied code owns copies of the halves and points at them.
    RmCode copy(*tree);
    EXPECT_NE(copy.GetFirstSplitSymbol(), tree->GetFirstSplitSymbol());
    check(copy);

    // So does a copied code file, whose other codes point into its own symbol list.
    RmCodeFile fileCopy(file);
    check(*fileCopy.FindCode(2, "TREE"));
    EXPECT_NE(fileCopy.FindCode(2, "TREE")->GetFirstSplitSymbol(), tree->GetFirstSplitSymbol());
    EXPECT_EQ(fileCopy.FindCode(2, "GS")->GetPointDrawData().GetSymbol(),
              fileCopy.GetSymbol("DOT"));

    // Without the symbol the halves go.
    file.SetSymbolList(new VmSymbolList());
    EXPECT_EQ(tree->GetFirstSplitSymbol(), nullptr);
    EXPECT_EQ(tree->GetPointDrawData().GetSymbol(), nullptr);
    EXPECT_EQ(file.FindCode(2, "GS")->GetPointDrawData().GetSymbol(), nullptr);
}

} // namespace
