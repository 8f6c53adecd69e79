#include <gtest/gtest.h>

#include <string>

#include "tarn/codes/attributesort.h"
#include "tarn/codes/codefile.h"
#include "tarn/model/attrib.h"
#include "tarn/model/data.h"

namespace {

const std::string kExample = std::string(TARN_SOURCE_DIR) + "/examples/site.cod";

std::string Order(const RmData& data) {
    std::string order;
    for (const RmAttrib* a = data.AttribChain(); a; a = a->GetNext())
        order += a->GetId() + " ";
    return order;
}

TEST(AttributeSort, OrdersRecordsByTheirCode) {
    RmCodeFile file{cairn::Path(kExample)};
    RmAttributeSort sort(&file);
    EXPECT_EQ(sort.GetFlag(), 0u);

    struct Case {
        const char* code;
        const char* before; // ids set in this order, fields by their ids
        const char* after;
        bool counted;
    };
    const Case cases[] = {
        // TRK defines SURFACE, WIDTH, then inherits QUALITY and NOTE.
        {"TRK", "NOTE WIDTH T3 SURFACE", "SURFACE WIDTH NOTE T3 ", true},
        // Through the system codes ("***" defines nothing: the order stays).
        {"ABC", "NOTE T3 X", "NOTE T3 X ", true},
        {"NOSUCHCODE", "WIDTH SURFACE T3", "WIDTH SURFACE T3 ", false},
        {"TRK", "T3", "T3 ", false}, // no free attribute: not counted
    };
    int expected = 0;
    for (const Case& c : cases) {
        RmData data;
        std::string before = c.before;
        for (std::size_t at = 0; at < before.size();) {
            std::size_t end = before.find(' ', at);
            if (end == std::string::npos)
                end = before.size();
            std::string id = before.substr(at, end - at);
            data.SetString(id, id == "T3" ? std::string(c.code) : "v");
            at = end + 1;
        }
        sort.DataOperation(&data);
        expected += c.counted;
        EXPECT_EQ(Order(data), c.after) << c.code;
        EXPECT_EQ(sort.GetCount(), expected) << c.code;
    }
    sort.PointOperation(nullptr); // points are left alone
    EXPECT_EQ(sort.GetCount(), expected);
}

} // namespace
