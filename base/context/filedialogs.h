#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace cvd::base {

// The application's file dialogs as the contexts use them: they stand in for CVApp's dialogs,
// which this library cannot reach. The program sets one implementation; without one no dialog
// opens and no callback runs. GUI thread only.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // Several existing files; an empty title shows the default one.
    virtual void selectFiles(const QString& filter, std::function<void(const QStringList&)> chosen,
                             const QString& title) = 0;
    virtual void selectFile(const QString& filter, std::function<void(const QString&)> chosen) = 0;
    virtual void selectSaveFile(const QString& fileName, const QString& filter,
                                std::function<void(const QString&)> chosen) = 0;

    static FileDialogs* instance();
    static void setInstance(FileDialogs* dialogs);

protected:
    FileDialogs() = default;
    FileDialogs(const FileDialogs&) = default;
    FileDialogs& operator=(const FileDialogs&) = default;
};

} // namespace cvd::base
