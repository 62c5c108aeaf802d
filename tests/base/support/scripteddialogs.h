#pragma once

#include "base/context/filedialogs.h"

#include <QStringList>

// The save dialog keeps its callback, which the test answers with the path it gives.
class ScriptedDialogs : public cvd::base::FileDialogs
{
public:
    void selectFiles(const QString&, std::function<void(const QStringList&)>, const QString&) override {}
    void selectFile(const QString&, std::function<void(const QString&)>) override {}
    void selectSaveFile(const QString& fileName, const QString& filter,
                        std::function<void(const QString&)> chosen) override
    {
        asked.append(fileName + "|" + filter);
        pending = std::move(chosen);
    }

    QStringList asked;
    std::function<void(const QString&)> pending;
};
