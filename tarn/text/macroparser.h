#pragma once

#include <string>

#include "platform/cairn/flag.h"
#include "tarn/base/export.h"

class RmFile;
class RmListPoint;
class VmGraph;
class VmProject;
class VmProjectData;

// Resolves the keyword macros ("#DATE", "#SCALE", "#PROJECT" ...) of text templates
// that need the drawing, the file or the project. A host derives a parser with
// keywords of its own and falls back to Parse of this class. The graph is not owned;
// without one the graph keywords give empty values.
class TARN_API RmMacroParser : public tool::Flag<unsigned int, 0> {
public:
    // An attribute macro with one "$" reads the point's attributes, one with "$$"
    // the file's; without this flag every attribute macro reads the file's.
    static constexpr unsigned int FlagTitle = 1;
    // Backslashes in values of attribute macros and of keywords that Parse resolves
    // are doubled (rich text); FIELD and COORD values are not.
    static constexpr unsigned int FlagEscape = 2;
    // With FlagEscape, braces in the same values get a backslash too, so that a value
    // cannot open or close a group of a rich-text document.
    static constexpr unsigned int FlagRichText = 4;

    explicit RmMacroParser(const VmGraph* graph = nullptr, unsigned int flags = 0);
    RmMacroParser(const RmMacroParser&) = default;
    RmMacroParser& operator=(const RmMacroParser&) = default;
    virtual ~RmMacroParser() = default;

    const VmGraph* GetGraph() const { return graph_; }
    void SetGraph(const VmGraph* graph) { graph_ = graph; }

    // Writes the value of the keyword into result (passed empty) and returns true;
    // false for a keyword that neither this parser nor ConvertProjectMacro knows.
    // project and file may be null.
    virtual bool Parse(std::string& result, const std::string& keyword, const std::string& format,
                       const VmProject* project, const RmFile* file);

private:
    const VmGraph* graph_;
};

// Expands the macros of text in place and returns it: "$NAME" attribute macros of
// the file or the point, "#KEYWORD" macros through the parser, "#FIELDn" fields and
// "#COORDc" coordinates of the point. A name may be written "$(ANY NAME)"; "%fmt" or
// ".n" after the name is a format. A backslash before "$" or "#" keeps the marker as
// text. project, file and point may be null; decimals is the default number of
// decimals of numbers. Inserted values are never expanded again.
TARN_API std::string& ConvertVariables(std::string& text, const VmProject* project,
                                       const RmFile* file, const RmListPoint* point,
                                       RmMacroParser& parser, int decimals);

// The project value of a keyword (PROJECT, JOB ... and the property keywords): from
// the project, else the default project of data, else (properties only) data's own
// table. False with result untouched when the keyword is no project keyword or no
// value is found.
TARN_API bool ConvertProjectMacro(std::string& result, const std::string& keyword,
                                  const VmProjectData& data, const VmProject* project);
