#pragma once

#include "tarn/base/export.h"
#include "tarn/util/sort.h"

class RmCodeFile;

// Puts the attributes of each data record handed to it into the order of the
// attribute definitions of its feature code (field T3). The code file is not owned.
class TARN_API RmAttributeSort : public RmOperation {
public:
    explicit RmAttributeSort(const RmCodeFile* codeFile, unsigned int flags = 0);

    // Records that have free attributes and a code found for their T3.
    int GetCount() const { return count_; }

    void DataOperation(RmData* data) override;
    void PointOperation(RmListPoint*) override {}

private:
    unsigned int spare_ = 0;
    int count_ = 0;
    const RmCodeFile* codeFile_ = nullptr;
};
