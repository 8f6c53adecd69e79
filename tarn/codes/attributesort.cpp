/*
 * Lets each record sort its attributes by the definitions of the code that its T3 text finds; a
 * record without attributes or a matching code stays uncounted.
 */
#include "tarn/codes/attributesort.h"
#include "tarn/base/constants.h"

#include "tarn/codes/codefile.h"
#include "tarn/model/data.h"

RmAttributeSort::RmAttributeSort(const RmCodeFile* codeFile, unsigned int flags)
    : codeFile_(codeFile) {
    SetFlag(flags);
}

void RmAttributeSort::DataOperation(RmData* data) {
    if (!data || !codeFile_ || !data->FirstAttrib())
        return;
    const RmCode* code =
        codeFile_->FindCode(RmCodeFile::FeatureList, data->GetString(tarn::field::T3));
    if (!code)
        return;
    data->SortAttribs(code);
    ++count_;
}
