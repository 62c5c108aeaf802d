#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkReply;

namespace cvd {

// Sends a block of log text to the collector as one form; one upload at a time, never retried.
class AppLogSender : public QObject
{
    Q_OBJECT

public:
    enum States : qint32
    {
        Idle = 0,
        Uploading = 1,
        Sent = 2,
        Failed = 3,
    };

    explicit AppLogSender(QObject* parent);

    // The program's log sender, made on first use with the application object as parent and its
    // state shown by the application object; null without an application object.
    static AppLogSender* instance();
    static void deleteInstance();

    qint32 state() const { return m_state; }

signals:
    void stateChanged(qint32 state);

public slots:
    void send(const QByteArray& data, const QString& logId);

protected slots:
    void onReplyFinished();

private:
    void setState(qint32 state);

    qint32 m_state = Idle;
    QNetworkReply* m_reply = nullptr;
};

} // namespace cvd
