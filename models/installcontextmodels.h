#pragma once

namespace cvd {

// Makes every context made from now on own its shared list models: the users, the users search
// and the listed channels, in that order.
void installContextModels();

} // namespace cvd
