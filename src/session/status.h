// The status display ("&g"): the current settings, one per line.
#pragma once

namespace zandrel {

void ShowStatus();

}  // namespace zandrel
