#include "gui/startup/pinnedcertificates.h"

#include "core/deploymentsettings.h"

#include <QCryptographicHash>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>

namespace cvd::gui {

void acceptPinnedCertificates(QWebEnginePage* page)
{
    QObject::connect(page, &QWebEnginePage::certificateError, page, [](QWebEngineCertificateError error) {
        const QList<QSslCertificate> chain = error.certificateChain();
        const QStringList pinned = config::DeploymentSettings::current().pinnedCertificates;
        if (!chain.isEmpty() &&
            pinned.contains(QString::fromLatin1(chain.first().digest(QCryptographicHash::Sha256).toHex()),
                            Qt::CaseInsensitive)) {
            error.acceptCertificate();
        } else {
            error.rejectCertificate();
        }
    });
}

} // namespace cvd::gui
