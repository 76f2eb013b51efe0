#include "base/diagnostics.h"

#include <gtest/gtest.h>

namespace zelkora::base {
namespace {

// What another process sends is printed as text only: nothing in it may
// retitle or clear the terminal, or turn the direction of the line.
TEST(ShownPlain, ControlsAndDirectionMarksAreShownEscaped) {
    const struct {
        const char16_t* text;
        const char* shown;
    } cases[] = {
        {u"ok, counting 25m", "ok, counting 25m"},
        {u"\x1b]0;pwned\x07\x1b[2J", "\\x1b]0;pwned\\x07\\x1b[2J"},
        {u"a\rb\nc\td", "a\\x0db\\x0ac\\x09d"},
        {u"\x7f\x9b", "\\x7f\\x9b"},
        {u"abc\x202e"
         u"fdp.exe",
         "abc\\u202efdp.exe"},
        {u"计时 \x2028 end", "计时 \\u2028 end"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown_plain(QString::fromUtf16(c.text)).toStdString(), c.shown) << c.shown;
}

}  // namespace
}  // namespace zelkora::base
