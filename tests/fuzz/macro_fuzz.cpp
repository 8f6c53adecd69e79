// Macro expansion of any template with any attribute values: the first byte picks the
// parser's flags, the next line is the template, every further line "id=value" is an
// attribute of the file and of the point. Expansion must end, and its text can only
// grow by the values it inserts.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/fellbase/paint.h"
#include "tarn/files/mapfile.h"
#include "tarn/text/macroparser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const unsigned int flags = data[0] & 7u;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t end = bytes.find('\n');
    std::string text(bytes.substr(0, end));

    RmMapFile file;
    file.SetPath(cairn::Path("dir/name.xy"));
    RmPoint point(VmCoord(2500000.125, -1200000.5, 1e300), RmListPoint::TypeListPoint);
    std::size_t longest = 64;
    while (end != std::string_view::npos) {
        const std::size_t start = end + 1;
        end = bytes.find('\n', start);
        const std::string_view line = bytes.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const std::size_t equal = line.find('=');
        if (equal == std::string_view::npos)
            continue;
        file.GetFilePoint().SetString(line.substr(0, equal), line.substr(equal + 1));
        point.SetString(line.substr(0, equal), line.substr(equal + 1));
        longest = std::max(longest, 2 * (line.size() - equal));
    }
    VmGraph graph;
    graph.SetPaper("A3", 297, 420);
    graph.SetViewKind(VmGraph::ViewSection);
    graph.SetVerticalFactor(3);
    RmMacroParser parser(&graph, flags);
    const std::size_t before = text.size();
    ConvertVariables(text, nullptr, &file, &point, parser, 3);
    // Every macro has at least one character of its own; a numeric value is at most
    // its format's picture plus the digits of the largest number and 20 decimals.
    if (text.size() > before * (longest + 400 + before) + 400)
        std::abort();
    return 0;
}
