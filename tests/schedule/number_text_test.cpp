#include <gtest/gtest.h>

#include "schedule/number_text.h"

namespace zelkora::schedule {
namespace {

TEST(AsciiNumberText, DigitsOfEveryScriptAndFullWidthSignsAndBlanks) {
    struct Case {
        const char *typed, *ascii;
    };
    const Case cases[] = {
        {"１２", "12"},
        {"＋０５", "+05"},
        {"－３０", "-30"},
        {"\u3000７\u3000", " 7 "},  // ideographic spaces around
        {"١٢", "12"},               // Arabic-Indic
        {"۴", "4"},                 // extended Arabic-Indic
        {"०९", "09"},               // Devanagari
        {"\xF0\x9D\x9F\x8F", "1"},  // a mathematical digit, outside the basic plane
        {"12", "12"},
        {"-3 ", "-3 "},
        {"²", "²"},        // a superscript is no decimal digit
        {"一二", "一二"},  // nor are Chinese numerals
        {"１.５", "1.5"},  // the point stays for the field to refuse
        {"ａｂ", "ａｂ"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ascii_number_text(QString::fromUtf8(c.typed)), QString::fromUtf8(c.ascii)) << c.typed;
}

}  // namespace
}  // namespace zelkora::schedule
