/*
 * Loads a page over the network and shows it as text in a label. While a load runs the dialog is
 * busy and m_reply is set; the body gathers in m_page as it arrives, and the end of the reply
 * takes what is left. Success and failure both release the reply, clear the pointer and end the
 * busy state, which makes the dialog ready for another showing.
 */
#include "gui/dialogs/changelogdialog.h"

#include "base/files/httploader.h"
#include "core/applog.h"
#include "core/deploymentsettings.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"
#include "net/cappedbody.h"
#include "net/iplatformenvironment.h"
#include "net/networklayer.h"
#include "net/pinnedcertificate.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

namespace cvd::gui {

namespace {

constexpr int LabelMargin = 8;

// The program's own, as its other HTTP loads use.
QNetworkAccessManager* network()
{
    // Null when no platform environment is set; onShown() treats that as a failed load.
    platform::IPlatformEnvironment* environment = net::platformEnvironment();
    return environment != nullptr ? environment->networkAccessManager() : nullptr;
}

} // namespace

ChangelogDialog::ChangelogDialog(const QString& address)
    : Dialog(tr("Change Log"), QString(), tr("Close"), makeDialogStyle(guiStyle(), 300, 600, 30, 30))
    , m_address(address)
    , m_label(new Label(nullptr, tr("Loading.."), StyleFont(px(13), 0, 0), Qt::AlignLeft | Qt::AlignTop,
                        dialogStyle().width - px(LabelMargin)))
{
    setAccessibleName(title());
    m_label->setColors(guiStyle().color(ColorSlot::DarkGreyText), guiStyle().color(ColorSlot::DarkGreyText));
    setContent(m_label);
}

ChangelogDialog::~ChangelogDialog()
{
    // Disconnected before the abort, because abort() emits finished() and would call back into a
    // dialog that is being destroyed. The pointer is a QPointer, so a reply deleted elsewhere
    // reads as null here.
    if (m_reply != nullptr) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void ChangelogDialog::onShown()
{
    setBusy(true);
    if (m_address.scheme() != QLatin1String("https")) {
        // Only an authenticated page may fill the dialog.
        m_label->setText(tr("Failed to load changelog"));
        setBusy(false);
        return;
    }
    QNetworkRequest request(m_address);
    // Redirects may not lead from HTTPS to HTTP, which would undo the scheme check above.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkAccessManager* access = network();
    if (access == nullptr) {
        m_label->setText(tr("Failed to load changelog"));
        setBusy(false);
        return;
    }
    // Bytes left from an earlier showing would otherwise stand in front of the new page.
    m_page.clear();
    m_reply = access->get(request);
    // The page's host may have a certificate of its own that the deployment pins.
    net::acceptPinnedCertificate(m_reply, config::DeploymentSettings::current().pinnedCertificates);
    connect(m_reply, &QNetworkReply::finished, this, &ChangelogDialog::onReplyFinished);
    connect(m_reply, &QNetworkReply::readyRead, this, &ChangelogDialog::onReplyReadyRead);
}

void ChangelogDialog::onReplyReadyRead()
{
    // Past the cap the load is given up at once. Disconnecting first keeps the finished() of the
    // abort from handling the same reply again.
    if (m_reply != nullptr && !net::takeCappedBody(m_reply, &m_page, net::HttpLoader::MaxBodyBytes)) {
        m_reply->disconnect(this);
        m_reply->abort();
        showFailure();
    }
}

// Needs a reply to be held, since it is used without a check. It is deleted later and not at once,
// because this runs inside the reply's own signals.
void ChangelogDialog::showFailure()
{
    m_page.clear();
    m_label->setText(tr("Failed to load changelog"));
    m_reply->deleteLater();
    m_reply = nullptr;
    setBusy(false);
    relayout();
}

void ChangelogDialog::onReplyFinished()
{
    if (m_reply == nullptr) {
        log(nullptr, LogLevel::Error, 0, "got reply, but there is no active requests");
        return;
    }
    // The error is checked first, so a page that broke off halfway is not shown. The last bytes
    // count towards the same cap.
    if (m_reply->error() != QNetworkReply::NoError ||
        !net::takeCappedBody(m_reply, &m_page, net::HttpLoader::MaxBodyBytes)) {
        showFailure();
        return;
    }
    // Decoded only when complete, as a UTF-8 character may be split between two reads. The
    // exchange also leaves m_page empty.
    m_label->setText(QString::fromUtf8(std::exchange(m_page, {})));
    m_reply->deleteLater();
    m_reply = nullptr;
    setBusy(false);
    relayout();
}

void ChangelogDialog::layoutContent()
{
    m_label->setMaxWidth(width() - px(LabelMargin));
}

} // namespace cvd::gui
