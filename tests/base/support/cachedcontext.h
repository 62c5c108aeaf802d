#pragma once

#include "base/files/datacache.h"
#include "core/globalconfig.h"

#include "tests/base/support/contextfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A test context whose data cache lives in a data folder of its own, removed with it. The data
// folder of the test is kept: the cache takes its paths once, when initialised.
class CachedContext : public TestContext
{
public:
    CachedContext()
        : cache(*dataCache())
    {
        const QString dataPath = cvd::config::appDataPath();
        cvd::config::setAppDataPath(folder.path());
        cache.initialize();
        cvd::config::setAppDataPath(dataPath);
    }

    QString cacheFolder(const char* name) const
    {
        return cache.root() + QDir::separator() + QLatin1String(name);
    }

    // Files in place of the media folders, so that no store can make them.
    void blockStores() const
    {
        for (const char* name : {"audio", "photos", "giphy"}) {
            QDir(cacheFolder(name)).removeRecursively();
            QFile file(cacheFolder(name));
            file.open(QIODevice::WriteOnly);
        }
    }
    void clearGifs() const { QDir(cacheFolder("giphy")).removeRecursively(); }

    QTemporaryDir folder;
    cvd::base::DataCache& cache;
};
