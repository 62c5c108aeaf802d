#pragma once

#include "gui/widgets/dialog.h"

#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

namespace cvd::gui {

class Label;

// The program's change log, fetched again each time the dialog shows, over HTTPS only, and shown
// as plain text.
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

private:
    QUrl m_address;
    QPointer<QNetworkReply> m_reply;
    Label* m_label;
};

} // namespace cvd::gui
