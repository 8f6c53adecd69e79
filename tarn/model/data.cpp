/*
 * Keeps the named text values of one record in a singly linked chain of RmAttrib objects that the
 * record owns, with an optional block of draw data beside it. The fields "T1" to "T6" are ordinary
 * attributes in the same chain, and the functions taking an index map it to such an id and call
 * the functions taking an id. Typed setters turn their value into text and end in SetString, which
 * creates, changes or removes the attribute. Reading appends to the chain and lets a later id
 * replace an earlier one. Writing and sizing walk the chain with the same conditions, so both must
 * be changed together.
 */
#include "tarn/model/data.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/cairn/convert.h"
#include "platform/cairn/datetime.h"
#include "platform/fellbase/drawdata.h"
#include "tarn/frame/owningchain.h"

namespace {

using cairn::CutAtZero;
using cairn::TrimBlanks;

// Indexed from 0, so index 2 is "T3". The views refer to literals and stay valid when an attribute
// is deleted, which ReadChain relies on.
constexpr std::string_view kFieldIds[RmData::FieldCount] = {"T1", "T2", "T3", "T4", "T5", "T6"};

bool ValidIndex(int index) {
    return index >= 0 && index < RmData::FieldCount;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

RmData::RmData() = default;

RmData::RmData(std::string_view id, std::string_view value) {
    // An empty value creates no attribute, so the record then starts empty.
    SetString(id, value);
}

RmData::RmData(const RmData& other) : VmListItem(other) {
    if (other.drawData_)
        drawData_ = std::make_unique<VmDrawData>(*other.drawData_);
    SetAttributes(other);
}

RmData& RmData::operator=(const RmData& other) {
    // Only the attribute chain is replaced; the drawData_ of this record is left as it is, while
    // the copy constructor copies both.
    SetAttributes(other);
    return *this;
}

RmData::~RmData() {
    DeleteChain();
}

void RmData::DeleteChain() {
    RmAttrib* attribute = attribs_;
    // The head is cleared before the deletion, so the record does not refer to attributes that are
    // being destroyed.
    attribs_ = nullptr;
    // A record keeps a bare head pointer (a record per point must stay small); it
    // shares the chain's deletion.
    VtOwningChain<RmAttrib, &RmAttrib::next_>::DeleteChain(attribute);
}

const std::string& RmData::DateFormat() {
    static const std::string format = "D.M.YYYY";
    return format;
}

const std::string& RmData::TimeFormat() {
    static const std::string format = "hh:mm:ss";
    return format;
}

std::size_t RmData::OldFieldSize(int index) {
    // Widths for index 0 to 5 are 8, 8, 8, 8, 6 and 2, together 40 bytes.
    return index <= 3 ? 8 : index == 4 ? 6 : 2;
}

bool RmData::IsCodeField(std::string_view id) {
    return FieldIndex(id) >= 0;
}

// Returns 0 for "T1" up to 5 for "T6", and -1 for any other id. The test is exact: "t1", "T7" and
// "T10" are not fields.
int RmData::FieldIndex(std::string_view id) {
    if (id.size() != 2 || id[0] != 'T' || id[1] < '1' || id[1] > '6')
        return -1;
    return id[1] - '1';
}

std::string_view RmData::FieldId(int index) {
    return ValidIndex(index) ? kFieldIds[index] : std::string_view();
}

// ---------------------------------------------------------------------------
// By id

RmAttrib* RmData::FindImpl(std::string_view id) const {
    // The first attribute with the id wins. The returned pointer stays owned by the chain and ends
    // with the removal or replacement of that attribute.
    for (RmAttrib* attribute = attribs_; attribute; attribute = attribute->next_)
        if (attribute->HasId(id))
            return attribute;
    return nullptr;
}

RmAttrib* RmData::FindAttribute(std::string_view id) {
    return FindImpl(id);
}

const RmAttrib* RmData::FindAttribute(std::string_view id) const {
    return FindImpl(id);
}

// Walks the whole chain, as the record stores no tail pointer; code that appends many attributes
// should carry the tail along, as ReadChain does.
RmAttrib* RmData::LastAttrib() const {
    RmAttrib* last = attribs_;
    if (last)
        while (last->next_)
            last = last->next_;
    return last;
}

void RmData::SetString(std::string_view id, std::string_view value) {
    // Trimming comes before the test for empty, so a value of blanks alone removes the attribute
    // just as "" does.
    value = TrimBlanks(CutAtZero(value));
    RmAttrib* attribute = FindImpl(id);
    if (attribute) {
        if (value.empty())
            RemoveAttrib(attribute, true);
        else
            attribute->SetString(value);
        return;
    }
    if (value.empty())
        return;
    // A new attribute goes to the end of the chain, while a changed one keeps its place.
    RmAttrib* created = new RmAttrib(id, value);
    if (RmAttrib* last = LastAttrib())
        last->next_ = created;
    else
        attribs_ = created;
}

std::string RmData::GetString(std::string_view id) const {
    const RmAttrib* attribute = FindImpl(id);
    return attribute ? attribute->GetString() : std::string();
}

void RmData::SetInt(std::string_view id, int value) {
    // The longest int text, "-2147483648", has 11 characters, so the conversion cannot run out of
    // room. Zero is stored as "0" and does not remove the attribute.
    char text[16];
    auto result = std::to_chars(text, text + sizeof text, value);
    SetString(id, std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
}

int RmData::GetInt(std::string_view id) const {
    const RmAttrib* attribute = FindImpl(id);
    return attribute ? attribute->GetInt() : 0;
}

void RmData::SetReal(std::string_view id, double value, int decimals) {
    std::string text;
    cairn::ConvertString(text, value, decimals);
    SetString(id, text);
}

double RmData::GetReal(std::string_view id) const {
    const RmAttrib* attribute = FindImpl(id);
    return attribute ? attribute->GetReal() : 0.0;
}

void RmData::SetDate(std::string_view id, const tool::DateTime& date) {
    std::string text;
    cairn::ConvertString(text, date, DateFormat());
    SetString(id, text);
}

tool::DateTime RmData::GetDate(std::string_view id) const {
    const RmAttrib* attribute = FindImpl(id);
    // A missing and an empty attribute both give the same fixed date, without trying to convert an
    // empty text.
    if (!attribute || attribute->Empty())
        return tool::DateTime(2086303, 0);
    return attribute->GetDate();
}

void RmData::SetTime(std::string_view id, const tool::DateTime& time) {
    std::string text;
    cairn::ConvertString(text, time, TimeFormat());
    SetString(id, text);
}

tool::DateTime RmData::GetTime(std::string_view id) const {
    const RmAttrib* attribute = FindImpl(id);
    // A missing attribute gives what the conversion makes of an empty text in the time format.
    if (!attribute)
        return cairn::ConvertDateTime(std::string(), TimeFormat(), 0);
    return attribute->GetTime();
}

bool RmData::IsZero(std::string_view id) const {
    const RmAttrib* attribute = FindImpl(id);
    // Compares text, not numbers: a missing attribute and "0" count as zero, "0.0" and "00" do
    // not.
    return !attribute || attribute->ValueView() == "0";
}

// With destroy false the unlinked attribute is returned and belongs to the caller. Null means that
// it was destroyed or that the id was not found.
RmAttrib* RmData::RemoveAttrib(std::string_view id, bool destroy) {
    RmAttrib* attribute = FindImpl(id);
    return attribute ? RemoveAttrib(attribute, destroy) : nullptr;
}

// ---------------------------------------------------------------------------
// By field index

void RmData::SetString(int index, std::string_view value) {
    if (ValidIndex(index))
        SetString(kFieldIds[index], value);
}

void RmData::SetString(int index, std::string_view prefix, std::string_view value) {
    if (prefix.empty()) {
        SetString(index, value);
        return;
    }
    std::string text;
    text.reserve(prefix.size() + 1 + value.size());
    // Prefix "A" and value "12" give "A:12". An empty value still stores "A:", so the field is not
    // removed.
    text.append(prefix).append(1, ':').append(value);
    SetString(index, text);
}

std::string RmData::GetString(int index) const {
    return std::string(GetField(index));
}

// Never null: an invalid index or a missing field gives "". Otherwise the pointer refers to the
// attribute's own storage and must not be used after that attribute is changed or removed.
const char* RmData::GetField(int index) const {
    const RmAttrib* attribute = ValidIndex(index) ? FindImpl(kFieldIds[index]) : nullptr;
    return attribute ? attribute->ValuePointer() : "";
}

void RmData::SetInt(int index, int value) {
    if (ValidIndex(index))
        SetInt(kFieldIds[index], value);
}

int RmData::GetInt(int index) const {
    return ValidIndex(index) ? GetInt(kFieldIds[index]) : 0;
}

void RmData::SetReal(int index, double value, int decimals) {
    if (ValidIndex(index))
        SetReal(kFieldIds[index], value, decimals);
}

double RmData::GetReal(int index) const {
    return ValidIndex(index) ? GetReal(kFieldIds[index]) : 0.0;
}

bool RmData::IsZero(int index) const {
    return ValidIndex(index) ? IsZero(kFieldIds[index]) : true;
}

// Adds step to the number at the start or end of a field and keeps the text around it: "P7" with
// step 5 becomes "P12", and "7P" becomes "12P". An empty field or one without such a number stays
// unchanged.
void RmData::AddInt(int index, int step) {
    if (!ValidIndex(index))
        return;
    const std::string text = GetField(index);
    if (text.empty())
        return;
    auto inSet = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };

    // The number is the leading run when the text starts with a digit, else the
    // trailing run. It holds at most one "."; anything after a second one stays in
    // the rest, so no text is lost.
    std::string number, rest;
    const bool numberFirst = cairn::IsNumeric(text[0]);
    if (numberFirst) {
        std::size_t end = 0;
        bool dot = false;
        // Stops at a second point: "1.2.3" gives the number "1.2" and the rest ".3".
        while (end < text.size() && inSet(text[end])) {
            if (text[end] == '.') {
                if (dot)
                    break;
                dot = true;
            }
            ++end;
        }
        // A closing point belongs to the rest, so "12.A" splits into "12" and ".A".
        if (text[end - 1] == '.')
            --end;
        number = text.substr(0, end);
        rest = text.substr(end);
    } else {
        std::size_t begin = text.size();
        bool dot = false;
        // Runs backwards from the end of the text: "A1.2.3" stops before the second point and
        // gives the rest "A1." and the number "2.3".
        while (begin > 0 && inSet(text[begin - 1])) {
            if (text[begin - 1] == '.') {
                if (dot)
                    break;
                dot = true;
            }
            --begin;
        }
        // Points in front of the number go back to the rest: "A.5" splits into "A." and "5", and
        // step 1 gives "A.6".
        while (begin < text.size() && text[begin] == '.')
            ++begin;
        number = text.substr(begin);
        rest = text.substr(0, begin);
    }
    if (number.empty())
        return;

    const double value = cairn::ConvertReal(number, 0);
    // The decimals are taken from the old value, before the step is added, because number is
    // overwritten by the next call.
    const int decimals = cairn::CountDecimals(value, 3);
    cairn::ConvertString(number, value + step, decimals);
    SetString(index, numberFirst ? number + rest : rest + number);
}

// ---------------------------------------------------------------------------
// Whole record

void RmData::SetFields(const RmData& source, unsigned int mask) {
    // The pointers collected below refer to the source's storage, which SetString would change
    // under them if source were this record.
    if (&source == this)
        return;
    // The source's fields in one walk over its attributes: each field is the first
    // attribute of its id.
    const char* values[FieldCount] = {};
    for (const RmAttrib* attribute = source.attribs_; attribute; attribute = attribute->next_) {
        const std::string_view id = attribute->IdView();
        for (int i = 0; i < FieldCount; ++i)
            if (!values[i] && id == kFieldIds[i]) {
                values[i] = attribute->ValuePointer();
                break;
            }
    }
    for (int i = 0; i < FieldCount; ++i) {
        // Bits 0 to 5 of the mask select the fields; bits 8 to 13 protect a field that already has
        // a value here. Mask 0x0101 copies "T1" only while this record's "T1" is empty, 0x0001
        // copies it in any case.
        if (!(mask & (1 << i)))
            continue;
        if ((mask & (1 << (8 + i))) && !IsEmpty(i))
            continue;
        const char* value = values[i] ? values[i] : "";
        // An empty field where this has none changes nothing (a new point's usual case).
        if (*value == '\0' && !FindImpl(kFieldIds[i]))
            continue;
        // A field that is empty or missing in the source reaches this as "" and so removes the
        // field here.
        SetString(i, std::string_view(value));
    }
}

void RmData::ClearFields(unsigned int mask) {
    for (int i = 0; i < FieldCount; ++i)
        if (mask & (1 << i))
            RemoveAttrib(kFieldIds[i], true);
}

bool RmData::EqualFields(const RmData& other, unsigned int mask) const {
    // GetField gives "" for a missing field, so a missing and an empty one compare equal.
    for (int i = 0; i < FieldCount; ++i)
        if ((mask & (1 << i)) && std::strcmp(GetField(i), other.GetField(i)) != 0)
            return false;
    return true;
}

void RmData::MoveData(std::string_view from, std::string_view to, std::string_view defaultValue) {
    if (from == to)
        return;
    // The target id is copied because the view may point into the attribute that is deleted below.
    const std::string target(to);
    if (RmAttrib* attribute = FindImpl(from)) {
        // The old target has to go before the renaming, or the chain would hold two attributes
        // with the same id. The renamed attribute keeps its place in the chain.
        if (RmAttrib* old = FindImpl(target))
            RemoveAttrib(old, true);
        attribute->SetId(target);
    } else {
        // Reached only when the source attribute is missing. An empty default then removes the
        // target.
        SetString(target, std::string(defaultValue));
    }
}

void RmData::CopyData(std::string_view from, std::string_view to, std::string_view defaultValue) {
    if (from == to)
        return;
    std::string value = GetString(from);
    // The default also stands in for an attribute that exists but is empty, unlike in MoveData.
    // When both are empty the target is removed.
    if (value.empty())
        value = defaultValue;
    SetString(std::string(to), value);
}

void RmData::SetAttributes(const RmData& source) {
    if (&source == this)
        return;
    RmAttrib* head = nullptr;
    RmAttrib* tail = nullptr;
    // The new chain is built completely before the old one is touched. When a copy fails, the
    // partial chain is deleted and the record keeps its attributes.
    try {
        for (const RmAttrib* attribute = source.attribs_; attribute; attribute = attribute->next_) {
            RmAttrib* copy = new RmAttrib(*attribute);
            (tail ? tail->next_ : head) = copy;
            tail = copy;
        }
    } catch (...) {
        VtOwningChain<RmAttrib, &RmAttrib::next_>::DeleteChain(head);
        throw;
    }
    DeleteChain();
    attribs_ = head;
}

void RmData::ClearAttributes() {
    DeleteChain();
}

void RmData::SetAttribs(const RmData& source, bool clear) {
    // Copies first: source may be this record.
    std::vector<std::unique_ptr<RmAttrib>> copies;
    // Ownership stays with the vector until each copy is released, so a failure while copying
    // leaks nothing and leaves this record unchanged.
    for (const RmAttrib* attribute = source.attribs_; attribute; attribute = attribute->next_)
        copies.push_back(std::make_unique<RmAttrib>(*attribute));
    // Option 0 keeps the fields "T1" to "T6" and deletes everything else. Fields of the source
    // still replace those kept here, since AddAttrib removes an attribute with the same id.
    if (clear)
        ClearAttribs(0);
    for (auto& copy : copies)
        AddAttrib(copy.release());
}

void RmData::ClearAttribs(unsigned int options) {
    // link is the address of the pointer that leads to the present attribute, so removing the head
    // needs no special case.
    RmAttrib** link = &attribs_;
    while (RmAttrib* attribute = *link) {
        std::string_view id = attribute->IdView();
        bool keep = false;
        // The order of the tests matters. With ClearFieldsToo a field falls through to the last
        // test, so KeepOther would still keep it; "TEXT" without KeepText goes the same way. An
        // attribute with an empty id is deleted under all options.
        if (!(options & ClearFieldsToo) && FieldIndex(id) >= 0)
            keep = true;
        else if ((options & KeepText) && id == "TEXT")
            keep = true;
        else if (!id.empty() && (id[0] == '#' || id[0] == '_'))
            keep = (options & KeepSystem) != 0;
        else if (!id.empty())
            keep = (options & KeepOther) != 0;
        if (keep) {
            // The link advances only past a kept attribute; after a removal it already leads to
            // the next one.
            link = &attribute->next_;
        } else {
            *link = attribute->next_;
            delete attribute;
        }
    }
}

// Takes over the attribute and puts it at the end of the chain.
RmAttrib* RmData::AddAttrib(RmAttrib* attribute, RmAttrib* after) {
    if (!attribute)
        return nullptr;
    // The quick way for a caller that holds the last attribute: no walk and no search for the same
    // id, so the caller must know that the id is not yet in the record. An after that is not the
    // last is ignored.
    if (after && !after->next_ && after != attribute) {
        after->next_ = attribute;
        attribute->next_ = nullptr;
        return attribute;
    }
    RmAttrib* tail = LastAttrib();
    AddRead(attribute, tail);
    return attribute;
}

// Appends the attribute and deletes an earlier one with the same id. tail must be the last
// attribute of the chain, or null for an empty one, and is updated for the next call.
void RmData::AddRead(RmAttrib* attribute, RmAttrib*& tail) {
    attribute->next_ = nullptr;
    std::string_view id = attribute->IdView();
    RmAttrib* previous = nullptr;
    for (RmAttrib* old = attribs_; old; previous = old, old = old->next_) {
        if (old == attribute || !old->HasId(id))
            continue;
        (previous ? previous->next_ : attribs_) = old->next_;
        // When the last attribute is the one replaced, its predecessor becomes the tail. That is
        // null if the chain is now empty, and the new attribute then becomes the head.
        if (tail == old)
            tail = previous;
        delete old;
        break;
    }
    (tail ? tail->next_ : attribs_) = attribute;
    tail = attribute;
}

namespace {

// A record read with more attributes than this finds ids through a hash index; a
// smaller one searches its chain, which costs less for the few attributes of a
// common point.
constexpr std::size_t kIndexFrom = 16;

// The ids of a large record being read, and the attributes replaced in it that wait
// to be unlinked; made only for a large record.
struct LargeRecord {
    // The keys are views into the attributes' own data. An entry must therefore be erased before
    // its attribute changes its data or is deleted, and entered again afterwards.
    std::unordered_map<std::string_view, RmAttrib*> index;
    // These are still linked in the chain and owned by it until the purge.
    std::unordered_set<const RmAttrib*> replaced;
};

} // namespace

// Every attribute read is appended; one that has the id of an attribute already in
// the record replaces it (the later one wins). A version 18 field record (id "1" to
// "6") sets the field in place, as SetString does. A large record keeps the ids in
// a hash index and leaves the replaced attributes in the chain until the end of the
// read, when one walk unlinks them all: the read stays linear in the attributes.
void RmData::ReadChain(VmInput& in, bool digitFields) {
    RmAttrib* tail = nullptr;
    std::size_t count = 0;
    // A record may already hold attributes when it is read; they count towards the limit and can
    // be replaced by what is read.
    for (RmAttrib* attribute = attribs_; attribute; attribute = attribute->next_, ++count)
        tail = attribute;

    std::unique_ptr<LargeRecord> large;
    auto append = [&](RmAttrib* attribute) {
        attribute->next_ = nullptr;
        (tail ? tail->next_ : attribs_) = attribute;
        tail = attribute;
        ++count;
    };
    // Unlinks and deletes the replaced attributes of an indexed read.
    auto purge = [&]() noexcept {
        // Also runs while an exception is passed on, hence noexcept. Without replaced attributes
        // the chain is already right and no walk is needed.
        if (!large || large->replaced.empty())
            return;
        const std::unordered_set<const RmAttrib*>& replaced = large->replaced;
        RmAttrib** link = &attribs_;
        tail = nullptr;
        while (RmAttrib* attribute = *link) {
            if (replaced.count(attribute)) {
                *link = attribute->next_;
                delete attribute;
            } else {
                tail = attribute;
                link = &attribute->next_;
            }
        }
        large.reset();
    };
    try {
        // Reading ends at the first record of another type, which stays in the stream for the
        // caller.
        while (in.peek() == VmTypeAttrib) {
            // The index is made once, when the chain has reached 16 attributes, and is kept from
            // then on.
            if (!large && count >= kIndexFrom) {
                large = std::make_unique<LargeRecord>();
                large->index.reserve(count * 2);
                // emplace does not overwrite, so of two attributes with the same id the first is
                // indexed, the same one that FindImpl would return.
                for (RmAttrib* attribute = attribs_; attribute; attribute = attribute->next_)
                    large->index.emplace(attribute->IdView(), attribute);
            }
            auto attribute = std::make_unique<RmAttrib>();
            const std::size_t idLength = attribute->ReadRecord(in);
            std::string_view id(attribute->DataPointer(), idLength);
            // Id "3" becomes "T3". From here id refers to the constant table and no longer to the
            // record just read, so it survives the reset of attribute below.
            const bool field = digitFields && id.size() == 1 && id[0] >= '1' && id[0] <= '6';
            if (field)
                id = kFieldIds[id[0] - '1'];
            RmAttrib* old = nullptr;
            if (large) {
                auto found = large->index.find(id);
                if (found != large->index.end()) {
                    old = found->second;
                    // Taken out at once, because the attribute found is either changed in place,
                    // which may move the bytes of its key, or replaced.
                    large->index.erase(found);
                }
            } else {
                old = FindImpl(id);
            }
            if (field) {
                const std::string_view value = TrimBlanks(attribute->ValueView());
                if (old && !value.empty()) {
                    // In place: the field keeps its position and its flags.
                    old->SetString(value);
                    // Entered again with a fresh view of the id, since the value was stored anew.
                    if (large)
                        large->index.emplace(old->IdView(), old);
                    continue;
                }
                // The value still points into the attribute just read. The new object is built
                // from it before reset deletes the old one. An empty value leaves no attribute, so
                // an empty field record removes the field below.
                attribute.reset(value.empty() ? nullptr : new RmAttrib(id, value));
            }
            if (old) {
                if (large) {
                    large->replaced.insert(old);
                } else {
                    RemoveAttrib(old, true);
                    // count has to follow the chain's length, as it decides when the index is
                    // made.
                    --count;
                    if (tail == old)
                        tail = LastAttrib();
                }
            }
            if (!attribute)
                continue;
            // The chain takes ownership before the index is extended, so a failing emplace cannot
            // leak the attribute.
            RmAttrib* added = attribute.release();
            append(added);
            if (large)
                large->index.emplace(added->IdView(), added);
        }
    } catch (...) {
        // The attributes read before the failure stay in the record; only the replaced ones are
        // removed, so no id read twice is left double.
        purge();
        throw;
    }
    purge();
}

RmAttrib* RmData::RemoveAttrib(RmAttrib* attribute, bool destroy) {
    RmAttrib** link = &attribs_;
    // Compares addresses, not ids. An attribute that is not in this chain is left alone and gives
    // null.
    while (*link && *link != attribute)
        link = &(*link)->next_;
    if (!*link)
        return nullptr;
    *link = attribute->next_;
    // A detached attribute must not lead back into this chain.
    attribute->next_ = nullptr;
    if (destroy) {
        delete attribute;
        return nullptr;
    }
    return attribute;
}

// Walks the attributes other than "T1" to "T6": null starts at the head, and passing each result
// back gives the next one until null.
RmAttrib* RmData::NextAttrib(const RmAttrib* attribute) const {
    RmAttrib* next = attribute ? attribute->next_ : attribs_;
    while (next && FieldIndex(next->IdView()) >= 0)
        next = next->next_;
    return next;
}

// Puts the attributes in the order of the definitions; those without a definition follow in their
// old order. For the chain A, B, C and the definitions C, A the result is C, A, B.
void RmData::SortAttribsBy(const RmAttribData* first) {
    if (!first || !attribs_ || !attribs_->next_)
        return;
    std::vector<RmAttrib*> attributes;
    for (RmAttrib* attribute = attribs_; attribute; attribute = attribute->next_)
        attributes.push_back(attribute);
    std::vector<bool> placed(attributes.size(), false);
    std::vector<RmAttrib*> order;
    order.reserve(attributes.size());
    for (const RmAttribData* definition = first; definition; definition = definition->next) {
        for (std::size_t i = 0; i < attributes.size(); ++i) {
            // The mark keeps an attribute from being placed twice when two definitions have the
            // same id.
            if (!placed[i] && attributes[i]->IdView() == definition->id) {
                placed[i] = true;
                order.push_back(attributes[i]);
                break;
            }
        }
    }
    for (std::size_t i = 0; i < attributes.size(); ++i)
        if (!placed[i])
            order.push_back(attributes[i]);
    // The links are rewritten only after the whole order is known, so a failed allocation above
    // leaves the chain intact.
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        order[i]->next_ = order[i + 1];
    order.back()->next_ = nullptr;
    attribs_ = order.front();
}

// Moves the draw data of the attributes only; the record's own drawData_ is not transformed here.
void RmData::TransformAttribs(const cairn::Transformation* transformation) {
    for (RmAttrib* attribute = attribs_; attribute; attribute = attribute->next_)
        if (VmDrawData* draw = attribute->GetDrawData())
            draw->Transform(transformation);
}

// Creates the block from the argument, or from the defaults when it is null. An existing block is
// overwritten by a given one and left unchanged for null or for itself.
VmDrawData* RmData::UseDrawData(const VmDrawData* drawData) {
    if (!drawData_)
        drawData_ = std::make_unique<VmDrawData>(drawData ? *drawData : VmDrawData::Default());
    else if (drawData && drawData != drawData_.get())
        *drawData_ = *drawData;
    return drawData_.get();
}

void RmData::ClearDrawData() {
    drawData_.reset();
}

void RmData::ClipOldFields() {
    for (int i = 0; i < FieldCount; ++i) {
        RmAttrib* attribute = FindImpl(kFieldIds[i]);
        const std::size_t size = OldFieldSize(i);
        // Only a value that is too long is stored again: "ABCDEFGH" in "T5" becomes "ABCDEF".
        // Shorter fields are not touched and keep their flags.
        if (attribute && attribute->Length() > size)
            attribute->SetString(attribute->ValueView().substr(0, size));
    }
}

void RmData::ReadOldFields(const char* block, std::size_t size) {
    std::size_t at = 0;
    for (int i = 0; i < FieldCount; ++i) {
        // at never passes size, as each step advances by no more than the bytes available. Once
        // the block is used up, the remaining fields read as empty and are removed from the
        // record.
        std::size_t available = std::min(OldFieldSize(i), size - at);
        std::string_view field(block + at, available);
        std::size_t zero = field.find('\0');
        // A field shorter than its width ends with a zero byte and the next one follows directly;
        // a full one has no zero byte. After "AB" and its zero byte, "T2" starts at byte 3, not at
        // byte 8.
        if (zero != std::string_view::npos) {
            field = field.substr(0, zero);
            at += zero + 1;
        } else {
            at += available;
        }
        SetString(i, field);
    }
}

bool RmData::FormatFieldValue(int index, std::string_view listName, const std::string* codeName,
                              std::string& out, unsigned int options) const {
    out.clear();
    if (!ValidIndex(index))
        return false;
    if (options & RmAttrib::OptionId)
        out.append(kFieldIds[index]).append(1, '=');
    // With both prefixes and a list name the text is "T1=name=value". Without a list name the id
    // stands in, but not a second time when it is already there.
    if (options & RmAttrib::OptionName) {
        if (!listName.empty())
            out.append(listName).append(1, '=');
        else if (!(options & RmAttrib::OptionId))
            out.append(kFieldIds[index]).append(1, '=');
    }
    if ((options & RmAttrib::OptionResolved) && codeName)
        out += *codeName;
    else
        out += GetField(index);
    // A prefix alone makes this true, even if the field itself is empty.
    return !out.empty();
}

// ---------------------------------------------------------------------------
// Records

void RmData::ReadData(VmInput& in) {
    if (in.peek() == VmTypeDrawData) {
        // Read into a new block first, so that a failing read leaves the present draw data in
        // place. Without such a record in the stream the present block stays.
        auto draw = std::make_unique<VmDrawData>();
        draw->Read(in);
        drawData_ = std::move(draw);
    }
    ReadChain(in, true);
}

void RmData::WriteData(VmOutput& out, unsigned int mask) const {
    if (drawData_)
        drawData_->Write(out);
    const bool old = out.Version() <= VmVersion18;
    for (const RmAttrib* attribute = attribs_; attribute; attribute = attribute->next_) {
        const int index = FieldIndex(attribute->IdView());
        // The mask concerns the fields only; other attributes are written in any case, even when
        // empty.
        if (index < 0) {
            attribute->Write(out);
        } else if ((mask & (1 << index)) && !attribute->Empty()) {
            // Up to version 18 a field is written under its digit, "T3" as "3", which ReadData
            // turns back into "T3".
            if (old)
                attribute->WriteRecord(out, kFieldIds[index].substr(1));
            else
                attribute->Write(out);
        }
    }
}

// Must follow the conditions of WriteData exactly. A field's id counts one character up to version
// 18 and two after it, matching the id written there.
unsigned int RmData::SizeData(VmFileVersion version, unsigned int mask) const {
    unsigned int size = drawData_ ? drawData_->ItemSize(version) : 0;
    for (const RmAttrib* attribute = attribs_; attribute; attribute = attribute->next_) {
        const int index = FieldIndex(attribute->IdView());
        if (index < 0)
            size += attribute->ItemSize(version);
        else if ((mask & (1 << index)) && !attribute->Empty())
            size += attribute->RecordSize(version, version <= VmVersion18 ? 1 : 2);
    }
    return size;
}

void RmData::ReadAttribs(VmInput& in) {
    // Digits are not taken as fields here: an attribute with the id "1" keeps that id, whereas
    // ReadData would store it as "T1".
    ReadChain(in, false);
}

void RmData::WriteAttribs(VmOutput& out) const {
    // Leaves out the fields "T1" to "T6" and the record's draw data; SizeAttribs counts the same
    // selection.
    for (const RmAttrib* attribute = attribs_; attribute; attribute = attribute->next_)
        if (FieldIndex(attribute->IdView()) < 0)
            attribute->Write(out);
}

unsigned int RmData::SizeAttribs(VmFileVersion version) const {
    unsigned int size = 0;
    for (const RmAttrib* attribute = attribs_; attribute; attribute = attribute->next_)
        if (FieldIndex(attribute->IdView()) < 0)
            size += attribute->ItemSize(version);
    return size;
}
