// Schedule runs: which entry the main countdown follows, and how it moves on.

#include "app/transparent_timer_app.h"

namespace zelkora {

// Called by the four run buttons and the run keys. Runs are not built yet:
// the buttons and keys are wired, and do nothing.
void TransparentTimerApp::start_deadline_timer(const QString& /*mode*/) {}

}  // namespace zelkora
