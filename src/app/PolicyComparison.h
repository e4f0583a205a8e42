#pragma once
#include "app/Options.h"

namespace app {

// A balancing run with --compare-policy: the same run first under that policy (the same seed, levels,
// plan and skill, on a save of its own, no report), then the run as asked, whose report shows the ads
// and revenue of both side by side. The exit status is the first that is not 0.
int RunComparingPolicy(Options options);

}  // namespace app
