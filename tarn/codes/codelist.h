#pragma once

#include <string>

#include "tarn/base/export.h"
#include "tarn/codes/code.h"
#include "tarn/frame/list.h"

class VmInput;
class VmOutput;
class VmSymbolList;

// The codes of one data field (or the system codes), in ascending code order, with
// a one-entry lookup cache: drawing a file looks the same code up again and again.
// The list owns its codes.
class TARN_API RmCodeList : public VtCacheList<RmCode> {
public:
    RmCodeList();
    // Copies the title and every code, in order.
    RmCodeList(const RmCodeList& other);
    RmCodeList& operator=(const RmCodeList&) = delete;
    ~RmCodeList() override = default;

    const std::string& GetTitle() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }

    // Sorted insertion; takes ownership. Returns the code, or null when a code of
    // the same text is there already (the given one is then deleted).
    RmCode* Add(RmCode* code);
    // Unlinks and deletes the code.
    void Remove(RmCode* code);

    // Lookup by code text. An exact code always wins; with wild, a code of the same
    // length holding "*" (one arbitrary character each) matches, the one with most
    // equal characters first and the earlier one on a tie. Null when none matches.
    RmCode* FindCode(const std::string& text, bool wild) { return FindCodeImpl(text, wild); }
    const RmCode* FindCode(const std::string& text, bool wild) const {
        return FindCodeImpl(text, wild);
    }
    // The first code of that display name.
    RmCode* FindName(const std::string& name) { return FindNameImpl(name); }
    const RmCode* FindName(const std::string& name) const { return FindNameImpl(name); }

    std::string AttrValue(const std::string& code, const std::string& id, int number) const;
    bool CheckAttr(const std::string& code, const std::string& id, int number,
                   const std::string& value) const;

    // The code blocks of one section of the code file, up to the next section
    // header; then the macro codes are resolved.
    void Read(VmInput& in);
    void Write(VmOutput& out) const;

    // Hands the definitions of macro codes ("#DEFAULT" and those named by "#..."
    // definitions) to the codes that lack them, marked as inherited.
    void ResolveMacros();

    void UpdateSymbolPointers(const VmSymbolList* symbols);

private:
    friend class RmCodeInserter;

    // Add's walk backwards from the code from (End: no walk, the code goes first).
    RmCode* Insert(RmCode* code, RmCode* from);

    // Which lookups a cached answer is valid for: an exact hit answers both, a
    // wildcard hit only wildcard lookups, an exact miss only exact lookups.
    enum class CacheMode { Exact, Wild, Both };

    RmCode* FindCodeImpl(const std::string& text, bool wild) const;
    RmCode* FindNameImpl(const std::string& name) const;
    void SetCache(const std::string& key, RmCode* code, CacheMode mode) const;

    mutable CacheMode cacheMode_ = CacheMode::Both;
    std::string title_;
};
