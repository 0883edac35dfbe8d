// The two start-up stages that read the data files into the constant tables.
#pragma once

namespace zandrel {

// The first stage: the settings' defaults, then the data files (error texts, decimal powers,
// prime lists, finite-field tables, the characteristic-polynomial index).
void ReadStartupData();

}  // namespace zandrel
