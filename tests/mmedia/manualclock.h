/*
 * Registers itself as the process's platform environment and serves as that environment's clock
 * until it is destroyed. It must therefore outlive the code that reads the time, and a test moves
 * time by writing to now.
 */
#pragma once

#include "net/iclock.h"
#include "net/iplatformenvironment.h"
#include "net/networklayer.h"

// The process clock the media code reads, moved by the test.
class ManualMediaClock : public cvd::net::IClock, public cvd::platform::IPlatformEnvironment
{
public:
    ManualMediaClock() { cvd::net::setPlatformEnvironment(this); }
    ~ManualMediaClock() override { cvd::net::setPlatformEnvironment(nullptr); }
    ManualMediaClock(const ManualMediaClock&) = delete;
    ManualMediaClock& operator=(const ManualMediaClock&) = delete;

    qint32 serverNow() const override { return 0; }
    qint64 elapsedMs() const override { return now; }
    cvd::net::IClock* clock() override { return this; }
    cvd::IOrganizationContext* activeContext() override { return nullptr; }

    qint64 now = 10000;
};
