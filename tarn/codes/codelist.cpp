#include "tarn/codes/codelist.h"

#include <memory>

#include "platform/fellbase/codecompare.h"
#include "tarn/codes/internal/codeinserter.h"
#include "tarn/model/attrib.h"

namespace {

// Order of the codes in a list: the base library's code order, numbers by value.
constexpr unsigned int kCodeOrder = 0x20000;

int Order(const RmCode* a, const RmCode* b) {
    return CodeCompare(a->GetCode(), b->GetCode(), kCodeOrder);
}

} // namespace

RmCodeList::RmCodeList() {
    Init();
}

RmCodeList::RmCodeList(const RmCodeList& other) : VtCacheList<RmCode>(other), title_(other.title_) {
    Init();
    for (const RmCode* code = other.First(); code != other.End(); code = code->GetNext())
        Add(new RmCode(*code));
}

void RmCodeList::SetCache(const std::string& key, RmCode* code, CacheMode mode) const {
    cacheKey_ = key;
    cacheItem_ = code;
    cacheValid_ = true;
    cacheMode_ = mode;
}

RmCode* RmCodeList::Add(RmCode* code) {
    // The codes are in ascending order: one below the first goes in front, where the
    // walk from the last code would end after passing every code.
    if (count_ > 0 && Order(code, First()) < 0)
        return Insert(code, End());
    return Insert(code, Last());
}

RmCode* RmCodeList::Insert(RmCode* code, RmCode* from) {
    RmCode* after = nullptr; // null: the new code becomes the first
    for (RmCode* p = from; p != End(); p = p->GetPrev()) {
        int order = CodeCompare(code->GetCode(), p->GetCode(), kCodeOrder);
        if (order == 0) {
            if (p->GetCode() == code->GetCode()) {
                delete code;
                return nullptr;
            }
            if (p->GetCode().size() < code->GetCode().size()) {
                after = p;
                break;
            }
            continue;
        }
        if (order > 0) {
            after = p;
            break;
        }
    }
    AddItem(code, after ? after->GetNext() : First());
    SetCache(code->GetCode(), code, CacheMode::Both);
    return code;
}

bool RmCodeInserter::Less::operator()(const RmCode* a, const RmCode* b) const {
    return Order(a, b) < 0;
}

RmCodeInserter::RmCodeInserter(RmCodeList& list) : list_(list) {
    for (const RmCode* code = list.First(); code != list.End(); code = code->GetNext()) {
        if (code != list.First() && Order(code->GetPrev(), code) > 0) {
            sorted_ = false;
            index_.clear();
            return;
        }
        index_.insert(index_.end(), code);
    }
}

RmCode* RmCodeInserter::Add(RmCode* code) {
    if (!sorted_)
        return list_.Add(code);
    // The codes from the first of a higher order on would all be passed by Add's
    // walk from the end; it starts in front of that one. A code of the same order
    // may still lie before, so the walk goes on as Add's does.
    auto above = index_.upper_bound(code);
    RmCode* from = above != index_.end() ? const_cast<RmCode*>(*above)->GetPrev() : list_.Last();
    RmCode* added = list_.Insert(code, from);
    if (added)
        index_.insert(above, added);
    return added;
}

void RmCodeList::Remove(RmCode* code) {
    RemoveItem(code, true);
}

RmCode* RmCodeList::FindCodeImpl(const std::string& text, bool wild) const {
    if (text.empty())
        return nullptr;
    if (cacheValid_ && text == cacheKey_ &&
        (cacheMode_ == CacheMode::Both || (cacheMode_ == CacheMode::Wild) == wild))
        return cacheItem_;

    RmCode* found = nullptr;
    bool exact = false;
    int best = -1;
    for (RmCode* code = First(); code != End(); code = code->GetNext()) {
        const std::string& c = code->GetCode();
        if (c == text) {
            found = code;
            exact = true;
            break;
        }
        if (!wild || c.size() != text.size() || c.find('*') == std::string::npos)
            continue;
        int equal = 0;
        bool accepted = true;
        for (std::size_t i = 0; i < c.size(); ++i) {
            if (c[i] == text[i])
                ++equal;
            else if (c[i] != '*') {
                accepted = false;
                break;
            }
        }
        if (accepted && equal > best) {
            best = equal;
            found = code;
        }
    }
    // A miss of a wildcard lookup is also a miss of an exact one, an exact hit is the
    // answer of both; the rest answers only the kind of lookup that found it.
    CacheMode mode = exact || (wild && !found) ? CacheMode::Both
                     : wild                    ? CacheMode::Wild
                                               : CacheMode::Exact;
    SetCache(text, found, mode);
    return found;
}

RmCode* RmCodeList::FindNameImpl(const std::string& name) const {
    if (cacheValid_ && cacheItem_ && cacheItem_->GetName() == name)
        return cacheItem_;
    for (RmCode* code = First(); code != End(); code = code->GetNext()) {
        if (code->GetName() == name) {
            // Keyed by its own text, the code is the answer of exact and wildcard
            // lookups alike: no wildcard beats an exact code.
            SetCache(code->GetCode(), code, CacheMode::Both);
            return code;
        }
    }
    ClearCache();
    return nullptr;
}

std::string RmCodeList::AttrValue(const std::string& code, const std::string& id,
                                  int number) const {
    const RmCode* found = FindCode(code, true);
    return found ? found->AttrValue(id, number) : std::string();
}

bool RmCodeList::CheckAttr(const std::string& code, const std::string& id, int number,
                           const std::string& value) const {
    if (id == "COMMENT")
        return true;
    const RmCode* found = FindCode(code, true);
    return found && found->CheckAttr(id, number, value);
}

void RmCodeList::UpdateSymbolPointers(const VmSymbolList* symbols) {
    for (RmCode* code = First(); code != End(); code = code->GetNext())
        code->UpdateSymbolPointers(symbols);
}
