#pragma once

#include "tarn/base/export.h"
#include "tarn/files/filelist.h"

class RmFile;
class VmGraph;

// What reports take from the host's open files: the active file, whose path and
// attributes macros show, and the graph, whose scale and paper they show. The file
// list of the host implements it; either answer may be null.
class TARN_API RmFileSource {
public:
    virtual ~RmFileSource() = default;
    virtual const RmFile* GetActiveFile() const = 0;
    virtual const VmGraph* GetGraph() const = 0;

protected:
    RmFileSource() = default;
    RmFileSource(const RmFileSource&) = default;
    RmFileSource& operator=(const RmFileSource&) = default;
};

// A fixed file and graph (neither owned), for callers without a file list.
class TARN_API RmFixedFileSource : public RmFileSource {
public:
    RmFixedFileSource(const RmFile* file, const VmGraph* graph) : file_(file), graph_(graph) {}
    const RmFile* GetActiveFile() const override { return file_; }
    const VmGraph* GetGraph() const override { return graph_; }

private:
    const RmFile* file_;
    const VmGraph* graph_;
};

// The active file and the graph of a file list (not owned), as they are when asked.
class TARN_API RmFileListSource : public RmFileSource {
public:
    explicit RmFileListSource(const RmFileList& list) : list_(&list) {}
    const RmFile* GetActiveFile() const override { return list_->GetActive(); }
    const VmGraph* GetGraph() const override { return list_->GetGraph(); }

private:
    const RmFileList* list_;
};
