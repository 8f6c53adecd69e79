#include "tarn/codes/codelist.h"

#include <memory>
#include <set>

#include "platform/cairn/convert.h"
#include "platform/fellbase/codecompare.h"
#include "tarn/model/attrib.h"

namespace {

// Order of the codes in a list: the base library's code order, numbers by value.
constexpr unsigned int kCodeOrder = 0x20000;

// Appends copies of the source's definitions whose ids the target lacks, marked as
// inherited. Returns nothing; the ids the target has are kept in ids.
void Inherit(RmCode& target, const RmCode& source, std::set<std::string>& ids) {
    for (const RmAttribData* d = source.FirstAttrib(); d; d = d->next) {
        if (ids.count(d->id))
            continue;
        auto copy = new RmAttribData(*d);
        copy->flags |= RmAttribData::FlagMacro;
        target.Add(copy);
        ids.insert(copy->id);
    }
}

std::set<std::string> IdsOf(const RmCode& code) {
    std::set<std::string> ids;
    for (const RmAttribData* d = code.FirstAttrib(); d; d = d->next)
        ids.insert(d->id);
    return ids;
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
    RmCode* after = nullptr; // null: the new code becomes the first
    for (RmCode* p = Last(); p != End(); p = p->GetPrev()) {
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

void RmCodeList::ResolveMacros() {
    for (RmCode* code = First(); code != End(); code = code->GetNext()) {
        if (cairn::Equal(code->GetCode(), "#DEFAULT", 0)) {
            for (RmCode* other = First(); other != End(); other = other->GetNext()) {
                if (other->GetCode().starts_with('#'))
                    continue;
                std::set<std::string> ids = IdsOf(*other);
                Inherit(*other, *code, ids);
            }
            continue;
        }
        std::set<std::string> ids = IdsOf(*code);
        // The walk takes in the definitions appended on the way, so a "#" definition
        // received from a macro is expanded in turn; each id comes in once, so
        // macros that name each other end.
        for (RmAttribData* d = code->FirstAttrib(); d; d = d->next) {
            if (!d->id.starts_with('#'))
                continue;
            const RmCode* macro = FindCode(d->id, true);
            if (macro && macro != code)
                Inherit(*code, *macro, ids);
        }
    }
}

void RmCodeList::UpdateSymbolPointers(const VmSymbolList* symbols) {
    for (RmCode* code = First(); code != End(); code = code->GetNext())
        code->UpdateSymbolPointers(symbols);
}
