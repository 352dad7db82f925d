// The companion's life: take the lock, reach the program, capture and stream frames until the
// program goes away or a signal ends it.
#pragma once

#include "companion/companion_options.h"

namespace varkon::companion {

// Returns the process exit code (ExitCode).
int RunCompanion(const CompanionOptions& options);

}  // namespace varkon::companion
