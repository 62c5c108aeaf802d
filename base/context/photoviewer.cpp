#include "base/context/photoviewer.h"

#include "base/api/apiui.h"
#include "base/objects/abstractphoto.h"
#include "core/clock.h"
#include "core/datetimeutils.h"
#include "core/globalconfig.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>

namespace cvd::base {

namespace {

// A name of the pattern that no file in the folder has yet, so that two photos opened within
// one second do not overwrite each other.
QString freshPath(const QDir& folder, const QString& suffix)
{
    const QString stamp = formatDateTimeEnglish(QDateTime::fromSecsSinceEpoch(Clock::instance().now()),
                                                QStringLiteral("yyyyMMdd_hhmmss"));
    QString name = QStringLiteral("photo-%0.%1").arg(stamp, suffix);
    for (int n = 2; folder.exists(name); ++n) {
        name = QStringLiteral("photo-%0-%1.%2").arg(stamp).arg(n).arg(suffix);
    }
    return folder.filePath(name);
}

// Only a picture of the received formats is written, named by its format: the desktop never gets
// a received file it would open as anything else.
bool writeAndOpen(const QByteArray& bytes)
{
    const QByteArray format = AbstractPhoto::receivedFormat(bytes);
    if (format.isEmpty()) {
        return false;
    }
    const QDir folder(config::appDataPath() + QDir::separator() + QStringLiteral("tmp"));
    if (!folder.mkpath(QStringLiteral("."))) {
        return false;
    }
    QFile file(freshPath(folder, format == "jpeg" ? QStringLiteral("jpg") : QString::fromLatin1(format)));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written) {
        file.remove();
        return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.fileName()));
}

} // namespace

void openPhotoInViewer(const QSharedPointer<AbstractPhoto>& photo)
{
    if (photo.isNull() || writeAndOpen(photo->data())) {
        return;
    }
    if (ApiUi* ui = ApiUi::instance()) {
        ui->showMessage(QCoreApplication::translate("cvd::base::Context", "Failed to open photo."),
                        QString());
    }
}

} // namespace cvd::base
