#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/fellbase/element.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/export.h"
#include "tarn/model/attrib.h"

class RmAttribOrder;
class RmCodeLookup;
class VmDrawData;
namespace cairn {
class Transformation;
}
namespace tool {
class DateTime;
}

// The data part of every point-like element and of every file: the six fields T1
// to T6, any number of free attributes and optional text draw data. The fields are
// attributes with the ids "T1" to "T6", so one chain holds fields and free
// attributes alike; an empty field has no attribute. The record owns its chain and
// its draw data.
//
// Field index i (0 to 5) names the field "T1" to "T6". A field mask selects field
// index i by bit i (63: all six).
class TARN_API RmData : public VmListItem {
public:
    static constexpr unsigned int MaskAllFields = 63;
    static constexpr int FieldCount = 6;
    // Bytes of the packed field block of the oldest files (8+8+8+8+6+2).
    static constexpr std::size_t OldFieldsSize = 40;

    // Options of ClearAttribs.
    static constexpr unsigned int KeepText = 0x1;   // keep "TEXT"
    static constexpr unsigned int KeepSystem = 0x2; // keep ids starting with "#" or "_"
    static constexpr unsigned int KeepOther = 0x4;  // keep ids starting with anything else
    static constexpr unsigned int ClearFieldsToo = 0x8;

    RmData();
    RmData(std::string_view id, std::string_view value);
    // Deep: the base item, a copy of the draw data and copies of all attributes.
    RmData(const RmData& other);
    // Replaces only the attributes.
    RmData& operator=(const RmData& other);
    ~RmData();

    // "D.M.YYYY" and "hh:mm:ss".
    static const std::string& DateFormat();
    static const std::string& TimeFormat();
    // Maximum length of a field in the oldest files: 8 for T1 to T4, 6 for T5, 2 for T6.
    static std::size_t OldFieldSize(int index);
    // The id is two characters, "T" and one of "123456".
    static bool IsCodeField(std::string_view id);
    // "T1" to "T6" for index 0 to 5.
    static std::string_view FieldId(int index);

    // By attribute id. A non-empty value replaces or appends; an empty one deletes.
    void SetString(std::string_view id, std::string_view value);
    std::string GetString(std::string_view id) const;
    void SetInt(std::string_view id, int value);
    int GetInt(std::string_view id) const;
    void SetReal(std::string_view id, double value, int decimals);
    double GetReal(std::string_view id) const;
    void SetDate(std::string_view id, const tool::DateTime& date);
    // A missing or empty value gives the fixed no-date value.
    tool::DateTime GetDate(std::string_view id) const;
    void SetTime(std::string_view id, const tool::DateTime& time);
    tool::DateTime GetTime(std::string_view id) const;
    bool IsEmpty(std::string_view id) const { return FindAttribute(id) == nullptr; }
    // No such attribute, or its value is exactly "0".
    bool IsZero(std::string_view id) const;
    RmAttrib* FindAttribute(std::string_view id);
    const RmAttrib* FindAttribute(std::string_view id) const;
    // Unlinks the attribute of that id; with destroy deletes it and returns null,
    // else hands it back (with no next). Null when there is none.
    RmAttrib* RemoveAttrib(std::string_view id, bool destroy);

    // By field index.
    void SetString(int index, std::string_view value);
    // Stores prefix ":" value, or the value alone when the prefix is empty.
    void SetString(int index, std::string_view prefix, std::string_view value);
    std::string GetString(int index) const;
    // The stored value, or "" when the field is empty; valid until the field changes.
    const char* GetField(int index) const;
    void SetInt(int index, int value);
    int GetInt(int index) const;
    void SetReal(int index, double value, int decimals);
    double GetReal(int index) const;
    // Counts the number in the field up by step, keeping the text around it
    // ("A12" -> "A13", "12B" -> "13B"); a field without a number stays.
    void AddInt(int index, int step);
    bool IsEmpty(int index) const { return GetField(index)[0] == 0; }
    bool IsZero(int index) const;

    // For each field i in the mask: copied from source, unless bit 8 + i is also set
    // and this record already has field i.
    void SetFields(const RmData& source, unsigned int mask);
    void ClearFields(unsigned int mask);
    bool EqualFields(const RmData& other, unsigned int mask) const;
    // Renames attribute from to to (replacing to); without from, sets to to the
    // default.
    void MoveData(std::string_view from, std::string_view to, std::string_view defaultValue);
    // Sets to to the value of from, or to the default when that is empty.
    void CopyData(std::string_view from, std::string_view to, std::string_view defaultValue);

    // Replaces all attributes by copies of those of source.
    void SetAttributes(const RmData& source);
    // Deletes all attributes, fields included.
    void ClearAttributes();
    // With clear first ClearAttribs (0); then adds copies of all attributes of
    // source, replacing those with the same ids.
    void SetAttribs(const RmData& source, bool clear);
    // Deletes the attributes that the options do not keep; without ClearFieldsToo
    // the fields stay.
    void ClearAttribs(unsigned int options);
    // Takes over the attribute. When after is this record's last attribute it is
    // linked behind it without checks (readers appending in order); otherwise an
    // attribute with the same id is deleted and the new one appended.
    RmAttrib* AddAttrib(RmAttrib* attribute, RmAttrib* after = nullptr);
    // Unlinks the attribute; with destroy deletes it and returns null, else hands it
    // back (with no next). Null when it is not in this record.
    RmAttrib* RemoveAttrib(RmAttrib* attribute, bool destroy);
    // The head of the whole chain, fields included.
    RmAttrib* AttribChain() const { return attribs_; }
    // Free attributes only (not T1 to T6), in chain order; null at the end.
    RmAttrib* FirstAttrib() const { return NextAttrib(nullptr); }
    RmAttrib* NextAttrib(const RmAttrib* attribute) const;
    // Orders the attributes by the code's attribute definitions.
    void SortAttribs(const RmAttribOrder* code);
    // Every attribute with an id defined in the chain starting at first, in
    // definition order; then all others in their previous order.
    void SortAttribsBy(const RmAttribData* first);
    // Transforms the draw data of every attribute that has some.
    void TransformAttribs(const cairn::Transformation* transformation);

    VmDrawData* GetDrawData() { return drawData_.get(); }
    const VmDrawData* GetDrawData() const { return drawData_.get(); }
    // The record's draw data, created when missing: a copy of drawData, or the
    // default draw data when that is null. An existing block is replaced by a copy
    // of drawData when one is given.
    VmDrawData* UseDrawData(const VmDrawData* drawData);
    void ClearDrawData();

    // Cuts each field to its old field size.
    void ClipOldFields();
    // Reads the six fields from the packed block of the oldest files, looking at no
    // more than size bytes.
    void ReadOldFields(const char* block, std::size_t size = OldFieldsSize);

    // Shown values through a code file (option bits of RmAttrib::GetAttrValue).
    bool GetFieldValue(const RmCodeLookup* codeFile, int index, std::string& out,
                       unsigned int options) const;
    // The same with the code list's name and the name of the code found for the
    // field text already looked up (either may be empty or null).
    bool FormatFieldValue(int index, std::string_view listName, const std::string* codeName,
                          std::string& out, unsigned int options) const;
    bool GetDataValue(const RmCodeLookup* codeFile, const std::string& code, const std::string& id,
                      std::string& out, unsigned int options) const;
    double GetDataReal(const RmCodeLookup* codeFile, const std::string& code,
                       const std::string& id) const;
    int GetDataInt(const RmCodeLookup* codeFile, const std::string& code,
                   const std::string& id) const;

    // The data record of a point: draw data, then the attributes, fields only when
    // their bit is in the mask. There is no terminator.
    void ReadData(VmInput& in);
    void WriteData(VmOutput& out, unsigned int mask) const;
    unsigned int SizeData(VmFileVersion version, unsigned int mask) const;
    // The attribute list of a file header: free attributes only.
    void ReadAttribs(VmInput& in);
    void WriteAttribs(VmOutput& out) const;
    unsigned int SizeAttribs(VmFileVersion version) const;

private:
    RmAttrib* FindImpl(std::string_view id) const;
    // Index of a field id, -1 for a free attribute.
    static int FieldIndex(std::string_view id);
    RmAttrib* LastAttrib() const;
    void DeleteChain();
    // Appends a read attribute, replacing one with the same id; tail is the chain's
    // last attribute, kept up to date.
    void AddRead(RmAttrib* attribute, RmAttrib*& tail);
    // Reads attribute records up to the next record of another type into the chain;
    // with digitFields the version 18 ids "1" to "6" set the fields.
    void ReadChain(VmInput& in, bool digitFields);

    std::unique_ptr<VmDrawData> drawData_;
    RmAttrib* attribs_ = nullptr;
};
