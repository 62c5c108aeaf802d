#pragma once

#include "core/feature.h"

#include <optional>

namespace cvd::config {

// Tests try the other setting of a fixed feature switch; no value gives the build's back.
// resetGlobalConfig drops every override.
void overrideFeature(Feature feature, std::optional<bool> on);

} // namespace cvd::config
