#pragma once

#include "calls/signalingpayloads.h"
#include "core/callsconfig.h"
#include "core/globalconfig.h"
#include "tests/support/logcapture.h"

// While it lives, the calls module skips peer-reflexive candidates, which no peer signals (the
// connectivity checks find them): each one the engine hands a connection is logged as skipped and
// goes no further, so the log counts what the connections were handed.
class SkippedCandidates
{
public:
    SkippedCandidates() { cvd::config::callsConfig().setIceCandidateEnabled(QStringLiteral("prflx"), false); }
    ~SkippedCandidates() { cvd::config::callsConfig().setIceCandidateEnabled(QStringLiteral("prflx"), true); }
    SkippedCandidates(const SkippedCandidates&) = delete;
    SkippedCandidates& operator=(const SkippedCandidates&) = delete;

    // The nth such candidate, each on a port of its own.
    static QString candidate(int n)
    {
        return cvd::calls::payload::candidate(
            QStringLiteral("candidate:%1 1 udp 1 203.0.113.5 %2 typ prflx").arg(n).arg(10000 + n), 0);
    }

    // How many the connections were handed while the log listened.
    static int handed(const LogCapture& log)
    {
        return int(log.lines().filter(QStringLiteral(" - calls::rtcproxy - ==> candidate skipped")).size());
    }
};
