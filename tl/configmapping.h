#pragma once

#include "core/dcendpoints.h"
#include "core/serverconfig.h"
#include "core/turnconfig.h"
#include "tl/generated/calls.h"
#include "tl/generated/config.h"

// Conversions between the server's configuration objects and the configuration records of core.
namespace cvd::config {

// The defaults with every value the server's configuration carries; a missing sub-configuration
// keeps its defaults.
ServerConfig serverConfigFrom(const tl::config::TLConfig& config);

// Every valid plain endpoint of every data centre, in order; none when more than
// DcEndpoints::MaxPublished are published.
DcEndpoints dcEndpointsFrom(const tl::config::TLNetworkConfiguration& configuration);

tl::Ptr<tl::calls::TL_turnConfig> toTurnConfigObject(const TurnConfig& turn);
TurnConfig turnConfigFrom(const tl::calls::TLTurnConfig& turn);

} // namespace cvd::config
