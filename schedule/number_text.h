#pragma once

#include <QString>

namespace zelkora::schedule {

// A number field's text with what an input method may type for digits made
// plain ASCII: full-width digits, plus, minus and blank (as a Chinese input
// method commits them) and the decimal digits of any other script. Everything
// else is left as it is, for the field's own reading to accept or refuse.
QString ascii_number_text(const QString& typed);

}  // namespace zelkora::schedule
