// The shown values of attributes and fields: they go through the code file, which
// lies above the data records, so they live here with the codes.

#include <string>

#include "platform/cairn/convert.h"
#include "tarn/codes/codefile.h"
#include "tarn/model/attrib.h"
#include "tarn/model/data.h"

namespace {

// The definition of an attribute id under a feature code: the code from the T3 list,
// then from the system codes; null when either is missing.
const RmAttribData* FindDefinition(const RmCodeFile* codeFile, const std::string& code,
                                   std::string_view id) {
    if (!codeFile)
        return nullptr;
    const RmCode* found = codeFile->FindCode(RmCodeFile::FeatureList, code);
    return found ? found->FindCode(std::string(id)) : nullptr;
}

} // namespace

bool RmAttrib::GetAttrValue(const RmCodeFile* codeFile, const std::string& code, std::string& out,
                            unsigned int options) const {
    const bool looks = ((options & OptionResolved) && IsEnum()) || (options & OptionName);
    const RmAttribData* definition = looks ? FindDefinition(codeFile, code, IdView()) : nullptr;
    return GetShownValue(definition, codeFile != nullptr, out, options);
}

bool RmData::GetFieldValue(const RmCodeFile* codeFile, int index, std::string& out,
                           unsigned int options) const {
    std::string_view listName;
    std::string codeName;
    bool found = false;
    if (codeFile) {
        if (const RmCodeList* list = codeFile->GetCodeList(index))
            listName = list->GetTitle();
        if ((options & RmAttrib::OptionResolved) && index >= 0 &&
            index < RmCodeFile::CodeListCount) {
            if (const RmCode* code = codeFile->FindCode(index, GetString(index))) {
                codeName = code->GetName();
                found = true;
            }
        }
    }
    return FormatFieldValue(index, listName, found ? &codeName : nullptr, out, options);
}

bool RmData::GetDataValue(const RmCodeFile* codeFile, const std::string& code,
                          const std::string& id, std::string& out, unsigned int options) const {
    out.clear();
    const RmAttrib* attribute = FindAttribute(id);
    return attribute && attribute->GetAttrValue(codeFile, code, out, options);
}

double RmData::GetDataReal(const RmCodeFile* codeFile, const std::string& code,
                           const std::string& id) const {
    std::string value;
    return GetDataValue(codeFile, code, id, value, RmAttrib::OptionResolved)
               ? cairn::ConvertReal(value)
               : 0.0;
}

int RmData::GetDataInt(const RmCodeFile* codeFile, const std::string& code,
                       const std::string& id) const {
    std::string value;
    return GetDataValue(codeFile, code, id, value, RmAttrib::OptionResolved)
               ? cairn::ConvertInt(value)
               : 0;
}

void RmData::SortAttribs(const RmCode* code) {
    if (code)
        SortAttribsBy(code->FirstAttrib());
}
