// The Props parameter that sets the equaliser's band gains on the running filter-chain: a
// "params" struct of (control name, value) pairs.
#pragma once

#include <spa/pod/builder.h>

#include "platform/pipewire/equaliser_config.h"

namespace varkon::pipewire {

// Builds the parameter into `builder`; nullptr when its buffer is too small.
const spa_pod* BuildGainProps(spa_pod_builder& builder, const EqualiserSetup& setup);

}  // namespace varkon::pipewire
