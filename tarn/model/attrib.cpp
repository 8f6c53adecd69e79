/*
 * Stores an attribute as two texts, laid out as "id\0value\0", either inside the object or, when
 * they are too long or draw data is attached, in one heap buffer with the draw data in front.
 * FlagOutside and FlagDrawData tell which form is in force, so they are stripped from flags that
 * come from callers or files. Changes of id and value go through Store, except that ReadRecord
 * puts short texts in directly. WriteRecord and ReadRecord turn this form into the records of the
 * file versions and back. RmAttribData supplies the numbers and texts that enumerated values are
 * shown with and checked against.
 */
#include "tarn/model/attrib.h"
#include "tarn/base/constants.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/cairn/convert.h"
#include "platform/cairn/datetime.h"
#include "platform/cairn/resource.h"
#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/exception.h"
#include "tarn/frame/owningchain.h"
#include "tarn/model/data.h"
#include "tarn/model/internal/pool.h"

namespace {

using cairn::CutAtZero;
using cairn::TrimBlanks;

// Storage bits follow the data; a stored flag field never sets them.
constexpr unsigned int kStorageBits = RmAttrib::FlagDrawData | RmAttrib::FlagOutside;

// Version 13 keeps the id in a fixed slot of 9 bytes (8 characters and a zero).
constexpr std::size_t kOldIdSlot = 9;
constexpr std::size_t kOldIdLength = RmAttrib::OldIdLength;

// Copies fewer than 20 bytes with moves of fixed sizes (two that overlap): a call
// of memcpy would cost more than the copy of the few characters of an id or value.
void CopySmall(char* to, const char* from, std::size_t count) {
    // Example: 11 bytes go as bytes 0 to 7 and 3 to 10, the shared ones written twice with the
    // same content. Source and target must not overlap. The largest pair, 16 and 8, meets up to 24
    // bytes; beyond that a gap would stay uncopied.
    if (count >= 8) {
        if (count > 16) {
            std::memcpy(to, from, 16);
            std::memcpy(to + count - 8, from + count - 8, 8);
        } else {
            std::memcpy(to, from, 8);
            std::memcpy(to + count - 8, from + count - 8, 8);
        }
    } else if (count >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + count - 4, from + count - 4, 4);
    } else if (count >= 2) {
        std::memcpy(to, from, 2);
        std::memcpy(to + count - 2, from + count - 2, 2);
    } else if (count == 1) {
        to[0] = from[0];
    }
}

// Writes "id\0value\0".
void PutData(char* data, std::string_view id, std::string_view value) {
    // An empty view may hold a null pointer, which memcpy must not be given even for a length of
    // 0.
    if (!id.empty())
        std::memcpy(data, id.data(), id.size());
    data[id.size()] = 0;
    if (!value.empty())
        std::memcpy(data + id.size() + 1, value.data(), value.size());
    data[id.size() + 1 + value.size()] = 0;
}

// Placement new made the object in raw character storage, and launder yields a pointer that may be
// used for it. To be called only on a buffer that starts with draw data.
VmDrawData* DrawAt(char* buffer) {
    return std::launder(reinterpret_cast<VmDrawData*>(buffer));
}

} // namespace

// ---------------------------------------------------------------------------
// Storage

std::size_t RmAttrib::DrawArea() {
    static_assert(DrawAreaSize >= DrawDataSize && DrawAreaSize >= sizeof(VmDrawData) &&
                      DrawAreaSize % alignof(VmDrawData) == 0,
                  "the draw data block must fit in front of the data");
    return DrawAreaSize;
}

static_assert(alignof(RmAttrib) <= RmPool::Alignment, "the pool aligns to 8 bytes");

static_assert(sizeof(RmAttrib) <= 32, "an attribute object is 32 bytes");
// The same bytes hold either the short texts or this address and length, and FlagOutside alone
// tells them apart.
static_assert(sizeof(char*) + sizeof(std::uint32_t) <= RmAttrib::InlineSize,
              "the outside buffer's address and the id length fit in the data bytes");

RmAttrib::RmAttrib() {
    // Zeroed bytes read as an empty id followed by an empty value, so a new attribute is valid at
    // once.
    std::memset(data_, 0, InlineSize);
}

RmAttrib::RmAttrib(const RmAttrib& other) : flags_(other.flags_ & 0xFFFFFFu) {
    if (!(other.flags_ & FlagOutside)) {
        std::memcpy(data_, other.data_, InlineSize);
        return;
    }
    const bool draw = other.flags_ & FlagDrawData;
    const std::size_t front = draw ? DrawArea() : 0;
    const std::size_t size = other.DataSize();
    char* buffer = static_cast<char*>(::operator new(front + size));
    if (draw) {
        // If the draw data cannot be copied, the constructor fails and no destructor will run, so
        // the buffer has to be released by hand.
        try {
            new (buffer) VmDrawData(*other.GetDrawData());
        } catch (...) {
            ::operator delete(buffer);
            throw;
        }
    }
    std::memcpy(buffer + front, other.DataPointer(), size);
    SetOutside(buffer, other.IdLength());
}

RmAttrib& RmAttrib::operator=(const RmAttrib& other) {
    if (this != &other) {
        // The copy is made first: if it throws, this attribute still has its old content.
        RmAttrib copy(other);
        FreeBuffer();
        flags_ = copy.flags_;
        // For an outside attribute these bytes are the buffer's address and the id length, so this
        // hands over the buffer itself and not its text.
        std::memcpy(data_, copy.data_, InlineSize);
        // The copy's buffer now belongs to this attribute.
        copy.flags_ &= ~kStorageBits;
    }
    return *this;
}

RmAttrib::RmAttrib(std::string_view id, std::string_view value) : RmAttrib() {
    Assign(id, TrimBlanks(value));
}

RmAttrib::RmAttrib(std::string_view id, int value, bool enumerated) : RmAttrib() {
    SetId(id);
    SetInt(value, enumerated);
}

RmAttrib::RmAttrib(std::string_view id, double value, int decimals) : RmAttrib() {
    SetId(id);
    SetReal(value, decimals);
}

// The delegated constructor has finished when Read starts, so a Read that throws still runs the
// destructor, which frees what was stored by then.
RmAttrib::RmAttrib(VmInput& in) : RmAttrib() {
    Read(in);
}

RmAttrib::~RmAttrib() {
    FreeBuffer();
}

// Turns an outside attribute into an empty inline one, so a second call does nothing. Inline text
// is left as it stands; callers overwrite it.
void RmAttrib::FreeBuffer() {
    if (!(flags_ & FlagOutside))
        return;
    if (flags_ & FlagDrawData)
        DrawAt(Outside())->~VmDrawData();
    ::operator delete(Outside());
    flags_ &= ~kStorageBits;
    std::memset(data_, 0, InlineSize);
}

// The one place that chooses between inline and outside storage. Drop removes draw data and Keep
// leaves it as it was. Set copies source if given; without a source it keeps the present block or
// makes a new one. The texts must hold no zero byte, and they may be views into this very
// attribute.
void RmAttrib::Store(std::string_view id, std::string_view value, DrawMode mode,
                     const VmDrawData* source) {
    const bool hadDraw = flags_ & FlagDrawData;
    bool withDraw = hadDraw;
    if (mode == DrawMode::Drop)
        withDraw = false;
    else if (mode == DrawMode::Set)
        withDraw = true;
    // The id length is kept in 32 bits beside the buffer's address.
    if (id.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("attribute id too long");
    // Two more bytes for the closing zeros: an id of 3 and a value of 5 characters take 10.
    const std::size_t size = id.size() + value.size() + 2;

    // Addresses are compared as integers, since ordering pointers into unrelated objects has no
    // defined result.
    const auto here = reinterpret_cast<std::uintptr_t>(data_);
    auto inHere = [here](std::string_view text) {
        const auto at = reinterpret_cast<std::uintptr_t>(text.data());
        return at >= here && at < here + InlineSize;
    };
    // Writing in place needs inline storage now and texts from elsewhere. SetString, for one,
    // passes the present id, which for an inline attribute lies in the very bytes to be written.
    if (!withDraw && size <= InlineSize && !(flags_ & FlagOutside) && !inHere(id) &&
        !inHere(value)) {
        // The common case of a new short attribute: straight into the data.
        CopySmall(data_, id.data(), id.size());
        data_[id.size()] = 0;
        CopySmall(data_ + id.size() + 1, value.data(), value.size());
        data_[id.size() + 1 + value.size()] = 0;
        return;
    }
    if (!withDraw && size <= InlineSize) {
        // id and value may lie in the present data: build aside first.
        char data[InlineSize];
        PutData(data, id, value);
        // FreeBuffer reads the buffer's address from data_ and then zeroes it, so the new text may
        // go in only afterwards.
        FreeBuffer();
        std::memcpy(data_, data, size);
        return;
    }

    const std::size_t front = withDraw ? DrawArea() : 0;
    char* buffer = static_cast<char*>(::operator new(front + size));
    if (withDraw) {
        // Nothing of the old state has been touched yet, so a throw leaves the attribute as it
        // was.
        try {
            if (mode == DrawMode::Set && source)
                new (buffer) VmDrawData(*source);
            else if (mode == DrawMode::Set && !hadDraw)
                new (buffer) VmDrawData();
            else
                new (buffer) VmDrawData(*GetDrawData());
        } catch (...) {
            ::operator delete(buffer);
            throw;
        }
    }
    PutData(buffer + front, id, value);
    const unsigned int keep = flags_ & ~kStorageBits;
    // Comes after PutData, because id and value may be views into the buffer freed here, and
    // before the flags are set, because it clears the storage bits.
    FreeBuffer();
    flags_ = keep | FlagOutside | (withDraw ? FlagDrawData : 0u);
    SetOutside(buffer, id.size());
}

// A zero inside a text would end it early when read back, so both are cut there first: "ab\0cd" is
// stored as "ab". Draw data survives the change.
void RmAttrib::Assign(std::string_view id, std::string_view value) {
    Store(CutAtZero(id), CutAtZero(value), DrawMode::Keep, nullptr);
}

// The view points into the attribute's own storage and holds only until the next change of id,
// value or draw data.
std::string_view RmAttrib::ValueView() const {
    return std::string_view(ValuePointer());
}

unsigned int RmAttrib::DataSize() const {
    return static_cast<unsigned int>(IdLength() + std::strlen(ValuePointer()) + 2);
}

unsigned int RmAttrib::BufferSize() const {
    return DataSize() + ((flags_ & FlagDrawData) ? DrawDataSize : 0u);
}

// A caller must not be able to set the storage bits: without a buffer behind them, the destructor
// would free whatever the data bytes happen to spell.
void RmAttrib::SetFlag(unsigned int flag, bool on) {
    flag &= ~kStorageBits;
    flags_ = on ? (flags_ | flag) : (flags_ & ~flag);
}

// ---------------------------------------------------------------------------
// Draw data

VmDrawData* RmAttrib::GetDrawData() {
    return (flags_ & FlagDrawData) ? DrawAt(Outside()) : nullptr;
}

const VmDrawData* RmAttrib::GetDrawData() const {
    return (flags_ & FlagDrawData) ? DrawAt(Outside()) : nullptr;
}

// A missing block starts as a copy of the shared default, whereas AllocateDrawData constructs a
// plain one. An existing block is returned unchanged. A later SetId or SetString moves the block
// to a new buffer, so the pointer must not be kept across one.
VmDrawData* RmAttrib::UseDrawData() {
    if (!(flags_ & FlagDrawData))
        Store(IdView(), ValueView(), DrawMode::Set, &VmDrawData::Default());
    return GetDrawData();
}

VmDrawData* RmAttrib::AllocateDrawData() {
    if (!(flags_ & FlagDrawData))
        Store(IdView(), ValueView(), DrawMode::Set, nullptr);
    return GetDrawData();
}

// Without the block a short text fits inline again, and Store then gives up the heap buffer.
void RmAttrib::ClearDrawData() {
    if (flags_ & FlagDrawData)
        Store(IdView(), ValueView(), DrawMode::Drop, nullptr);
}

// ---------------------------------------------------------------------------
// Id and value

void RmAttrib::SetId(std::string_view id) {
    Assign(id, ValueView());
}

void RmAttrib::SetString(std::string_view text) {
    Assign(IdView(), TrimBlanks(text));
    // Cleared after Assign, so that if storing throws, text and flag still belong together.
    flags_ &= ~FlagEnum;
}

int RmAttrib::GetInt() const {
    return cairn::ConvertInt(GetString(), 0, 10);
}

void RmAttrib::SetInt(int value, bool enumerated) {
    // The longest int, "-2147483648", has 11 characters, so the conversion cannot run out of room
    // and its error code needs no test.
    char text[16];
    auto result = std::to_chars(text, text + sizeof text, value);
    Assign(IdView(), std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
    SetFlag(FlagEnum, enumerated);
}

double RmAttrib::GetReal() const {
    return cairn::ConvertReal(GetString(), 0);
}

void RmAttrib::SetReal(double value, int decimals) {
    std::string text;
    cairn::ConvertString(text, value, decimals);
    Assign(IdView(), TrimBlanks(text));
    flags_ &= ~FlagEnum;
}

tool::DateTime RmAttrib::GetDate() const {
    return cairn::ConvertDateTime(GetString(), RmData::DateFormat(), 0);
}

void RmAttrib::SetDate(const tool::DateTime& date) {
    std::string text;
    cairn::ConvertString(text, date, RmData::DateFormat());
    Assign(IdView(), TrimBlanks(text));
    flags_ &= ~FlagEnum;
}

tool::DateTime RmAttrib::GetTime() const {
    return cairn::ConvertDateTime(GetString(), RmData::TimeFormat(), 0);
}

void RmAttrib::SetTime(const tool::DateTime& time) {
    std::string text;
    cairn::ConvertString(text, time, RmData::TimeFormat());
    Assign(IdView(), TrimBlanks(text));
    flags_ &= ~FlagEnum;
}

bool RmAttrib::IsCodeField() const {
    return RmData::IsCodeField(IdView());
}

// An id T2 is looked up as "SA_ATTRIB_T2"; without such a resource the id itself serves as the
// name.
std::string RmAttrib::GetName() const {
    std::string key = "SA_ATTRIB_";
    key += IdView();
    return cairn::Resource::Has(key) ? cairn::Resource::Find(key) : GetId();
}

// ---------------------------------------------------------------------------
// Shown value

bool RmAttrib::GetShownValue(const RmAttribData* definition, bool codeFile, std::string& out,
                             unsigned int options) const {
    // Cleared before the first return, so a result of false comes with an empty text.
    out.clear();
    if ((options & OptionNoDrawn) && (flags_ & FlagDrawData))
        return false;

    std::string value;
    // With a code file, an enumerated value is shown by its definition's text alone: without a
    // definition, or with a number it does not list, the value stays empty and the function
    // returns false instead of showing the bare number.
    if ((options & OptionResolved) && IsEnum() && codeFile) {
        if (definition)
            value = definition->AttrValue(GetInt());
    } else if (options & (OptionResolved | OptionStored)) {
        value = GetString();
    }
    if (value.empty())
        return false;

    // Id and name may both be asked for: id X1, name Width and value 5 give "X1=Width=5". If
    // neither definition nor resource has a name, the result is "X1=5", because the id is not put
    // in a second time.
    if (options & OptionId) {
        out.append(IdView());
        out += '=';
    }
    if (options & OptionName) {
        // A definition without a name would show a bare "=".
        if (definition && !definition->name.empty()) {
            out += definition->name;
            out += '=';
        } else {
            std::string key = "SA_ATTRIB_";
            key += IdView();
            if (cairn::Resource::Has(key)) {
                out += cairn::Resource::Find(key);
                out += '=';
            } else if (!(options & OptionId)) {
                out.append(IdView());
                out += '=';
            }
        }
    }
    out += value;
    return true;
}

// ---------------------------------------------------------------------------
// Records

bool RmAttrib::Enum16(std::int16_t& number) const {
    // Tells whether the value can go out as a 16-bit number and come back as the same text.
    // WriteRecord and RecordSize both ask here, so they agree on the form.
    if (!IsEnum())
        return false;
    std::string_view text = ValueView();
    int value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number: "12a" stops early and an empty value gives an error, so
    // both are refused.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return false;
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max())
        return false;
    // "007" or "-0" would not come back as written.
    char canonical[16];
    auto written = std::to_chars(canonical, canonical + sizeof canonical, value);
    if (std::string_view(canonical, static_cast<std::size_t>(written.ptr - canonical)) != text)
        return false;
    number = static_cast<std::int16_t>(value);
    return true;
}

// Must count what WriteRecord puts out, as the records up to version 18 carry this size. The id
// length is passed in because the record may be written under an id other than the stored one.
unsigned int RmAttrib::RecordSize(VmFileVersion version, std::size_t idLength) const {
    unsigned int size = 0;
    if (const VmDrawData* draw = GetDrawData())
        size += draw->ItemSize(version);
    std::int16_t number = 0;
    const std::size_t value = Length();
    if (version <= VmVersion18) {
        // One byte of type, one of flags and four of size make the 6. Id "ABC" with the plain text
        // "12" gives 6 + 4 + 3 = 13; as an enumerated number the value takes 2 bytes and the total
        // is 12.
        size += 6 + static_cast<unsigned int>(std::min(idLength, kOldIdLength)) + 1;
        size += Enum16(number) ? 2u : static_cast<unsigned int>(value + 1);
    } else if (version == VmVersion23) {
        // Type and flags take two bytes each here and no size is stored. The same id with the
        // enumerated value 12 gives 4 + 4 + 2 = 10.
        size += 4 + static_cast<unsigned int>(idLength) + 1;
        size += Enum16(number) ? 2u : static_cast<unsigned int>(value + 1);
    } else {
        // The value is text here even when enumerated: 4 + 4 + 3 = 11 for the same example.
        size += 4 + static_cast<unsigned int>(idLength + 1 + value + 1);
    }
    return size;
}

unsigned int RmAttrib::ItemSize(VmFileVersion version) const {
    return RecordSize(version, IdView().size());
}

void RmAttrib::Write(VmOutput& out) const {
    WriteRecord(out, IdView());
}

void RmAttrib::WriteRecord(VmOutput& out, std::string_view id) const {
    // A reader takes a byte 1 after the fixed part for a draw data record, so an id
    // that begins with it could never be read back: refuse to write a file that
    // would not load.
    if (!id.empty() && id.front() == VmTypeDrawData)
        throw Exception(tarn::key::FileWrite, "attribute id begins with the byte 1");
    const VmFileVersion version = out.Version();
    std::int16_t number = 0;
    unsigned int flags = flags_;
    // A value that does not fit the 16-bit number of versions 18 and 23 goes out
    // as text, so nothing is lost.
    const bool asNumber = version < VmVersion28 && Enum16(number);
    // The reader of these versions chooses between number and text by this flag, so it must be off
    // when text is written.
    if (version < VmVersion28 && !asNumber)
        flags &= ~FlagEnum;

    if (version <= VmVersion18) {
        out.WriteUInt8(VmTypeAttrib);
        out.WriteUInt8(WriteOldFlagBits(flags));
        out.WriteUInt32(RecordSize(version, id.size()));
    } else {
        out.WriteUInt16(VmTypeAttrib);
        // Draw data is not announced by a flag: the reader recognises it by the first byte after
        // the fixed part.
        out.WriteUInt16(static_cast<std::uint16_t>(flags & 0xFFFFu & ~FlagDrawData));
    }
    // Must stand between the fixed part and the id, where ReadRecord looks for it.
    if (const VmDrawData* draw = GetDrawData())
        draw->Write(out);
    // The same cut as in RecordSize; the size already written counts on it.
    if (version <= VmVersion18)
        id = id.substr(0, kOldIdLength);
    out.write(id.data(), static_cast<std::streamsize>(id.size()));
    out.put('\0');
    if (asNumber) {
        out.WriteInt16(number);
    } else {
        std::string_view value = ValueView();
        out.write(value.data(), static_cast<std::streamsize>(value.size()));
        out.put('\0');
    }
}

void RmAttrib::SetEnumNumber(int number) {
    SetInt(number, true);
}

// An id that begins with the byte of a draw data record could not be written so
// that it reads back (without draw data the reader would take it for a draw data
// record), so no reader accepts one.
static void CheckReadId(std::string_view id, std::streamoff start) {
    if (!id.empty() && id.front() == VmTypeDrawData)
        throw Exception(tarn::key::FileFormat,
                        "attribute id begins with the byte 1 at byte offset " +
                            std::to_string(start < 0 ? 0 : start));
}

void RmAttrib::Read(VmInput& in) {
    ReadRecord(in);
}

// Replaces the whole content with the next record and returns the length of the id as read. The
// steps follow the byte order of the record: fixed part, draw data if present, id, value.
std::size_t RmAttrib::ReadRecord(VmInput& in) {
    const VmFileVersion version = in.Version();
    // Kept for error messages. A stream that cannot tell its position gives -1, which the messages
    // turn into 0.
    const std::streamoff start = in.tellg();
    unsigned int flags = 0;
    int type = 0;
    int oldNumber = 0;
    char slot[kOldIdSlot];
    std::string_view oldId;
    if (version <= VmVersion18) {
        type = in.ReadUInt8();
        if (type != VmTypeAttrib)
            in.Fail("attribute record expected, found type " + std::to_string(type));
        flags = ReadOldFlagBits(in.ReadUInt8());
        if (version == VmVersion13) {
            in.SkipBytes(4);
            oldNumber = in.ReadUInt16();
            in.read(slot, kOldIdSlot);
            const void* zero = std::memchr(slot, 0, kOldIdSlot);
            if (!zero)
                throw Exception(tarn::key::FileFormat,
                                "attribute id longer than 8 characters at byte offset " +
                                    std::to_string(start < 0 ? 0 : start));
            // This view points into the local slot, so unlike views from the input it outlasts the
            // reads that follow.
            oldId = std::string_view(
                slot, static_cast<std::size_t>(static_cast<const char*>(zero) - slot));
            CheckReadId(oldId, start);
        } else {
            in.ReadUInt32(); // record size: the fields themselves say where it ends
        }
    } else {
        type = in.ReadUInt16();
        if (type != VmTypeAttrib)
            in.Fail("attribute record expected, found type " + std::to_string(type));
        flags = in.ReadUInt16();
    }
    // These bits describe memory, not content. Taken from a file, FlagOutside would make the data
    // bytes pass for a buffer address.
    flags &= ~kStorageBits;

    // Start again from an empty attribute of these flags: a draw data block of a
    // former value must not survive.
    FreeBuffer();
    // Set only after FreeBuffer, which needs the old flags to know what there is to free.
    flags_ = flags;
    if (in.peek() == VmTypeDrawData)
        AllocateDrawData()->Read(in);

    if (version == VmVersion13) {
        // In version 13 the number decides: 0 means that a text follows, while any other number is
        // itself the value and no text is read.
        if (oldNumber == 0) {
            Store(oldId, TrimBlanks(in.ReadBinaryView()), DrawMode::Keep, nullptr);
            flags_ &= ~FlagEnum;
        } else {
            Store(oldId, {}, DrawMode::Keep, nullptr);
            SetEnumNumber(oldNumber);
        }
        return oldId.size();
    }
    // The views read hold no zero byte. The id goes into the attribute before the
    // value is read: the input's view lasts only until its next read. A short id
    // and value are copied straight in; nothing written is read back, which would
    // wait for the writes.
    const std::string_view id = in.ReadBinaryView();
    CheckReadId(id, start);
    const std::size_t idLength = id.size();
    // The id must fit with its zero and the zero of an empty value, and draw data read above rules
    // the inline form out.
    const bool inlineId = !(flags_ & FlagOutside) && idLength + 2 <= InlineSize;
    if (inlineId) {
        CopySmall(data_, id.data(), idLength);
        data_[idLength] = 0;
        // The second zero makes the attribute complete with an empty value, so it stays valid if
        // reading the value throws.
        data_[idLength + 1] = 0;
    } else {
        Store(id, {}, DrawMode::Keep, nullptr);
    }
    // SetInt keeps the id stored above and sets FlagEnum again. From version 28 on, enumerated
    // values arrive as text and take the path below.
    if (version < VmVersion28 && (flags & FlagEnum)) {
        SetEnumNumber(in.ReadInt16());
        return idLength;
    }
    const std::string_view value = TrimBlanks(in.ReadBinaryView());
    if (inlineId && idLength + value.size() + 2 <= InlineSize) {
        // The common short attribute: the value goes in behind the id.
        char* data = data_ + idLength + 1;
        CopySmall(data, value.data(), value.size());
        data[value.size()] = 0;
        return idLength;
    }
    // The id passed here lies in the attribute's own storage, which Store allows for by building
    // the new data before it frees the old.
    Store(IdView(), value, DrawMode::Keep, nullptr);
    return idLength;
}

// ---------------------------------------------------------------------------
// RmAttribData

RmAttribData::RmAttribData(const RmAttribData& other)
    : VmList(other), flags(other.flags), id(other.id), name(other.name), minimum(other.minimum),
      maximum(other.maximum), decimals(other.decimals), defaultValue(other.defaultValue) {
    entries_ = other.entries_; // a deep copy
    count_ = other.count_;
}

RmAttribData& RmAttribData::operator=(const RmAttribData& other) {
    // Clear below would otherwise empty the very entries that are to be copied.
    if (this == &other)
        return *this;
    Clear();
    flags = other.flags;
    id = other.id;
    name = other.name;
    minimum = other.minimum;
    maximum = other.maximum;
    decimals = other.decimals;
    defaultValue = other.defaultValue;
    entries_ = other.entries_; // a deep copy
    count_ = other.count_;
    return *this;
}

RmAttribData::~RmAttribData() {
    Clear();
}

void RmAttribData::Add(RmString* entry) {
    // Walks follow next_ until it is null, so a link left over from elsewhere would draw foreign
    // entries in. The entry must not be null.
    entry->next_ = nullptr;
    entries_.Append(entry);
    ++count_;
}

void RmAttribData::Clear() {
    entries_.Clear();
    count_ = 0;
}

// The first entry with the number wins. An unknown number gives an empty text, which GetShownValue
// treats as nothing to show.
std::string RmAttribData::AttrValue(int number) const {
    for (const RmString* entry = entries_.First(); entry; entry = entry->next_)
        if (entry->number == number)
            return entry->text;
    return {};
}

// 0 stands for not found, so an entry that itself has number 0 cannot be told from a missing one.
int RmAttribData::AttrId(std::string_view text) const {
    for (const RmString* entry = entries_.First(); entry; entry = entry->next_)
        if (entry->text == text)
            return entry->number;
    return 0;
}

bool RmAttribData::CheckAttr(int number, std::string_view text) const {
    // With limits 0 and 10, "10" passes and "12" does not. Equal limits, such as 0 and 0, mean no
    // limits, and then every text passes.
    if (flags & FlagAny) {
        const double range = maximum - minimum;
        if (range != 0.0 && std::fabs(range) > 1e-9) {
            const double value = cairn::ConvertReal(std::string(text), 0);
            return value >= minimum && value <= maximum;
        }
        return true;
    }
    // A number other than 0 is looked up alone and the text is ignored. With 0 the text decides,
    // and it passes only if its entry has a number other than 0.
    if (number != 0) {
        for (const RmString* entry = entries_.First(); entry; entry = entry->next_)
            if (entry->number == number)
                return true;
        return false;
    }
    return AttrId(text) != 0;
}

void* RmAttrib::operator new(std::size_t size) {
    return RmPool::Allocate(size);
}

// The pool is given the size along with the pointer, matching the size that Allocate was called
// with.
void RmAttrib::operator delete(void* pointer, std::size_t size) noexcept {
    RmPool::Free(pointer, size);
}
