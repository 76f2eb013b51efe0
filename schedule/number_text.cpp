/*
 * Copies typed text code point by code point, mapping any decimal digit to its ASCII digit,
 * full-width plus and minus to ASCII, and the ideographic space to a blank.
 */
#include "schedule/number_text.h"

#include <QList>

namespace zelkora::schedule {

QString ascii_number_text(const QString& typed) {
    QString out;
    out.reserve(typed.size());
    for (const uint code : typed.toUcs4()) {
        const char32_t c = code;
        if (QChar::category(c) == QChar::Number_DecimalDigit) {
            // digitValue gives the digit's value, so a full-width three becomes '3'.
            out.append(QChar(u'0' + QChar::digitValue(c)));
        } else if (c == U'\uFF0B') {  // ＋
            out.append(u'+');
        } else if (c == U'\uFF0D') {  // －
            out.append(u'-');
        } else if (c == U'\u3000') {  // the ideographic (full-width) space
            out.append(u' ');
        } else {
            out.append(QString::fromUcs4(&c, 1));
        }
    }
    return out;
}

}  // namespace zelkora::schedule
