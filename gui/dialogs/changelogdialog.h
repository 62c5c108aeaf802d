#pragma once

#include "gui/widgets/dialog.h"

#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

namespace cvd::gui {

class Label;

// The program's change log, fetched again each time the dialog shows, over HTTPS only, and shown
// as plain text; a page past HttpLoader::MaxBodyBytes fails as a network error does.
class ChangelogDialog : public Dialog
{
    Q_OBJECT

public:
    explicit ChangelogDialog(const QString& address);
    ~ChangelogDialog() override;

    Label* label() const { return m_label; }
    QNetworkReply* reply() const { return m_reply; }

    void onShown() override;
    void layoutContent() override;

public slots:
    void onReplyFinished();
    void onReplyReadyRead();

private:
    // A failed or oversized page: the failure text, the reply let go.
    void showFailure();

    QUrl m_address;
    QPointer<QNetworkReply> m_reply;
    // The page so far, read as it comes up to a cap.
    QByteArray m_page;
    Label* m_label;
};

} // namespace cvd::gui
