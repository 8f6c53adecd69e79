#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/fellbase/element.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/export.h"
#include "tarn/frame/owningchain.h"

class RmAttribData;
class RmCodeLookup;
class RmData;
class VmDrawData;
class VmPaint;
namespace tool {
class DateTime;
}

// One named text value of a point, a line or a file, optionally with its own text
// draw data. Attributes form a singly linked chain owned by a data record
// (RmData); an attribute does not own its next.
//
// The id and value are kept as "id\0value\0". Up to InlineSize bytes (and without
// draw data) they live inside the object, so the common short attribute costs no
// second allocation; otherwise they live in an outside buffer of exactly that size,
// with the draw data block in front of them when there is one.
class TARN_API RmAttrib {
public:
    // The attribute has draw data (in front of the data in the outside buffer).
    static constexpr unsigned int FlagDrawData = 0x200;
    // The value is an enumeration number, shown through the code's definition.
    static constexpr unsigned int FlagEnum = 0x4000;
    // The data lives in an outside buffer.
    static constexpr unsigned int FlagOutside = 0x400000;

    static constexpr unsigned int InlineSize = 20;
    static constexpr unsigned int DrawDataSize = 28;
    // Bytes in front of the data in an outside buffer with draw data: the draw data
    // object (at least DrawDataSize).
    static constexpr std::size_t DrawAreaSize = 40;
    // Version 18 stores at most this many characters of an id.
    static constexpr std::size_t OldIdLength = 8;

    // Option bits of GetAttrValue.
    static constexpr unsigned int OptionId = 0x1;       // prefix "id="
    static constexpr unsigned int OptionName = 0x2;     // prefix "name="
    static constexpr unsigned int OptionStored = 0x4;   // the value as stored
    static constexpr unsigned int OptionResolved = 0x8; // the value, enumerations resolved
    static constexpr unsigned int OptionNoDrawn = 0x10; // nothing for attributes with draw data

    RmAttrib();
    // A copy keeps the low 24 flag bits, the data and the draw data; it has no next.
    RmAttrib(const RmAttrib& other);
    // Replaces flags, data and draw data; the chain link stays.
    RmAttrib& operator=(const RmAttrib& other);
    RmAttrib(std::string_view id, std::string_view value);
    RmAttrib(std::string_view id, int value, bool enumerated);
    RmAttrib(std::string_view id, double value, int decimals);
    explicit RmAttrib(VmInput& in);
    ~RmAttrib();
    // From the pool of small objects: a file holds them by the million.
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size) noexcept;

    unsigned int GetFlags() const { return flags_; }
    bool HasFlag(unsigned int flag) const { return (flags_ & flag) != 0; }
    // The storage bits (FlagDrawData, FlagOutside) follow the data and are not
    // changed here.
    void SetFlag(unsigned int flag, bool on = true);
    bool IsEnum() const { return HasFlag(FlagEnum); }

    std::string GetId() const { return std::string(IdView()); }
    std::string_view IdView() const { return std::string_view(DataPointer(), IdLength()); }
    // Whether the id is exactly id; found without measuring the stored id.
    bool HasId(std::string_view id) const {
        if (flags_ & FlagOutside)
            return IdLength() == id.size() &&
                   (id.empty() || std::memcmp(DataPointer(), id.data(), id.size()) == 0);
        if (id.size() >= InlineSize)
            return false;
        for (std::size_t i = 0; i < id.size(); ++i)
            if (data_[i] != id[i] || data_[i] == 0)
                return false;
        return data_[id.size()] == 0;
    }
    // Keeps the value.
    void SetId(std::string_view id);

    std::string GetString() const { return std::string(ValueView()); }
    std::string_view ValueView() const;
    // Stores the text trimmed of blanks and tabs at both ends; clears FlagEnum. A
    // zero byte ends the text.
    void SetString(std::string_view text);
    int GetInt() const;
    void SetInt(int value, bool enumerated = false);
    double GetReal() const;
    void SetReal(double value, int decimals);
    // Dates and times in RmData::DateFormat() and RmData::TimeFormat().
    tool::DateTime GetDate() const;
    void SetDate(const tool::DateTime& date);
    tool::DateTime GetTime() const;
    void SetTime(const tool::DateTime& time);

    // The id is one of the fields "T1" to "T6".
    bool IsCodeField() const;
    std::size_t Length() const { return ValueView().size(); }
    bool Empty() const { return ValuePointer()[0] == 0; }
    // The resource text of "SA_ATTRIB_" and the id, or the id when there is none.
    std::string GetName() const;

    // The shown text of the attribute (option bits above), the definition looked up
    // for the given code in the code file; true when the text is not empty.
    bool GetAttrValue(const RmCodeLookup* codeFile, const std::string& code, std::string& out,
                      unsigned int options) const;
    // The same with the definition already found. codeFile tells whether there was a
    // code file to look in: without one an enumeration shows its stored number.
    // definition may be null (no code or no definition for this id).
    bool GetShownValue(const RmAttribData* definition, bool codeFile, std::string& out,
                       unsigned int options) const;

    // Record size in a version; equal to the bytes Write produces.
    unsigned int ItemSize(VmFileVersion version) const;
    // Reads a record in the version of the stream; throws VA_ERROR_FILE_FORMAT on a
    // malformed or truncated one.
    void Read(VmInput& in);
    // Writes the record in the version of the stream (18, 23 or 28).
    void Write(VmOutput& out) const;

    // Null when the attribute has no draw data.
    VmDrawData* GetDrawData();
    const VmDrawData* GetDrawData() const;
    // The existing block, or a new one holding the base library's default draw data.
    VmDrawData* UseDrawData();
    // The existing block, or a new one for the caller to fill (the readers).
    VmDrawData* AllocateDrawData();
    void ClearDrawData();

    // Bytes of the outside buffer: DataSize(), and DrawDataSize more with draw data.
    unsigned int BufferSize() const;
    // id + value + 2.
    unsigned int DataSize() const;
    // The id, zero-terminated; the value follows its zero byte.
    const char* DataPointer() const {
        if (!(flags_ & FlagOutside))
            return data_;
        return Outside() + ((flags_ & FlagDrawData) ? DrawAreaSize : 0);
    }
    const char* ValuePointer() const { return DataPointer() + IdLength() + 1; }
    void Paint(VmPaint*) const {}

    RmAttrib* GetNext() const { return next_; }

private:
    friend class RmData;

    enum class DrawMode { Keep, Drop, Set };
    // Stores id and value by the storage rule; either may point into the present
    // data. Set gives the attribute draw data: a copy of source, or a blank block
    // when source is null (an existing block stays when source is null).
    void Store(std::string_view id, std::string_view value, DrawMode mode,
               const VmDrawData* source);
    void Assign(std::string_view id, std::string_view value);
    void FreeBuffer();
    char* MutableData();
    // Bytes in front of the data in an outside buffer with draw data; at least
    // DrawDataSize.
    static std::size_t DrawArea();

    // Read, returning the id's length: the reader of a chain has it without reading
    // back the bytes just written.
    std::size_t ReadRecord(VmInput& in);
    // The record with another id (version 18 writes fields under their digit).
    void WriteRecord(VmOutput& out, std::string_view id) const;
    unsigned int RecordSize(VmFileVersion version, std::size_t idLength) const;
    // Whether the value goes out as a 16-bit enumeration number in versions 18 and
    // 23: only a number that reads back to the same text.
    bool Enum16(std::int16_t& number) const;
    // Enumeration number of version 13 and 18 records.
    void SetEnumNumber(int number);

    // The outside buffer and the id length, kept in the data bytes when the data
    // lives outside.
    char* Outside() const {
        char* buffer;
        std::memcpy(&buffer, data_, sizeof buffer);
        return buffer;
    }
    void SetOutside(char* buffer, std::size_t idLength) {
        const auto length = static_cast<std::uint32_t>(idLength);
        std::memcpy(data_, &buffer, sizeof buffer);
        std::memcpy(data_ + sizeof buffer, &length, sizeof length);
    }
    std::size_t IdLength() const {
        if (flags_ & FlagOutside) {
            std::uint32_t length;
            std::memcpy(&length, data_ + sizeof(char*), sizeof length);
            return length;
        }
        return InlineIdLength();
    }
    // Position of the first zero byte of the inline data, a word at a time: ids are
    // short, and this runs for every attribute searched by id.
    std::size_t InlineIdLength() const {
        if constexpr (std::endian::native == std::endian::little) {
            constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
            for (std::size_t at = 0; at + 8 <= InlineSize; at += 8) {
                std::uint64_t word;
                std::memcpy(&word, data_ + at, sizeof word);
                if (const std::uint64_t zero = (word - ones) & ~word & highs)
                    return at + static_cast<std::size_t>(std::countr_zero(zero)) / 8;
            }
        }
        return std::strlen(data_);
    }

    // Objects of this class are many: 32 bytes, with the short attribute's data in
    // them.
    RmAttrib* next_ = nullptr;
    unsigned int flags_ = 0;
    // Inline "id\0value\0" (zero bytes after it); outside, the buffer's address
    // and the id length.
    char data_[InlineSize];
};

// One entry of an enumeration: its number and its text.
class TARN_API RmString {
public:
    RmString() = default;
    RmString(int value, std::string shown)
        : number(static_cast<std::int16_t>(value)), text(std::move(shown)) {}
    // A copy has no next.
    RmString(const RmString& other) : number(other.number), text(other.text) {}
    RmString& operator=(const RmString& other) {
        number = other.number;
        text = other.text;
        return *this;
    }

    RmString* GetNext() const { return next_; }

    std::int16_t number = 0;
    std::string text;

private:
    friend class RmAttribData;
    RmString* next_ = nullptr;
};

// The definition of an attribute carried by a feature code: its id, display name
// and either a numeric range (FlagAny) or an enumeration of allowed values. It owns
// its entries; the code owns the chain of definitions (next is not owned).
class TARN_API RmAttribData : public VmList {
public:
    // The value is free within [minimum, maximum].
    static constexpr unsigned int FlagAny = 1;
    // Inherited from a macro code; not written back to the code file.
    static constexpr unsigned int FlagMacro = 2;

    RmAttribData() = default;
    // Copies the entries in order; the copy has no next.
    RmAttribData(const RmAttribData& other);
    RmAttribData& operator=(const RmAttribData& other);
    ~RmAttribData() override;

    // Appends the entry and takes it over.
    void Add(RmString* entry);
    void Clear() override;
    RmString* First() const { return entries_.First(); }

    // Text of the first entry with that number, else "".
    std::string AttrValue(int number) const;
    // Number of the first entry whose text equals text exactly, else 0.
    int AttrId(std::string_view text) const;
    // Whether number (an enumeration) or text (a free value) is allowed.
    bool CheckAttr(int number, std::string_view text) const;

    unsigned int flags = 0;
    std::string id;
    std::string name;
    double minimum = 0.0;
    double maximum = 0.0;
    std::int16_t decimals = 0;
    std::int16_t defaultValue = 0;
    RmAttribData* next = nullptr;

private:
    VtOwningChain<RmString, &RmString::next_> entries_;
};
