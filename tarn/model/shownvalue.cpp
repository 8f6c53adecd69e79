// The shown values of attributes and fields: the names and resolved values that a
// code file gives them.

#include <string>

#include "platform/cairn/convert.h"
#include "tarn/model/attrib.h"
#include "tarn/model/codelookup.h"
#include "tarn/model/data.h"

// The code file is searched for a definition only if the options ask for a name, or for the
// resolved value of an enum attribute. A null definition therefore means either not looked for or
// not found, and the separate flag tells GetShownValue whether there was a code file at all.
bool RmAttrib::GetAttrValue(const RmCodeLookup* codeFile, const std::string& code, std::string& out,
                            unsigned int options) const {
    const bool looks = ((options & OptionResolved) && IsEnum()) || (options & OptionName);
    const RmAttribData* definition =
        looks && codeFile ? codeFile->FindDefinition(code, IdView()) : nullptr;
    return GetShownValue(definition, codeFile != nullptr, out, options);
}

bool RmData::GetFieldValue(const RmCodeLookup* codeFile, int index, std::string& out,
                           unsigned int options) const {
    std::string_view listName;
    const std::string* codeName = nullptr;
    if (codeFile) {
        listName = codeFile->GetListTitle(index);
        // Without OptionResolved, or without a code file, codeName stays null and the formatting
        // gets no name for the field's code.
        if (options & RmAttrib::OptionResolved)
            codeName = codeFile->FindCodeName(index, GetString(index));
    }
    return FormatFieldValue(index, listName, codeName, out, options);
}

bool RmData::GetDataValue(const RmCodeLookup* codeFile, const std::string& code,
                          const std::string& id, std::string& out, unsigned int options) const {
    // Cleared before the lookup, so a missing attribute gives false and an empty text, not what
    // the caller had there before. As id and code are read afterwards, out must be a different
    // string from both.
    out.clear();
    const RmAttrib* attribute = FindAttribute(id);
    return attribute && attribute->GetAttrValue(codeFile, code, out, options);
}

double RmData::GetDataReal(const RmCodeLookup* codeFile, const std::string& code,
                           const std::string& id) const {
    std::string value;
    // A missing attribute and a stored zero both give 0.0; a caller that must tell them apart
    // needs GetDataValue.
    return GetDataValue(codeFile, code, id, value, RmAttrib::OptionResolved)
               ? cairn::ConvertReal(value)
               : 0.0;
}

int RmData::GetDataInt(const RmCodeLookup* codeFile, const std::string& code,
                       const std::string& id) const {
    std::string value;
    return GetDataValue(codeFile, code, id, value, RmAttrib::OptionResolved)
               ? cairn::ConvertInt(value)
               : 0;
}

void RmData::SortAttribs(const RmAttribOrder* code) {
    // Without a code file's order the attributes keep the order they have.
    if (code)
        SortAttribsBy(code->FirstDefinition());
}
