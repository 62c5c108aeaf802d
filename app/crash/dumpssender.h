#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QNetworkReply;

namespace cvd::crashdumps {

// One line of "dumps.log".
struct DumpRecord
{
    QString id;
    QString time;
    QString version;
    QString os;
};

// Sends the dumps listed in "dumps.log" to the collector, one at a time, deleting each one the
// collector accepted; "dumps.log" goes when every upload of a run succeeded.
class DumpsSender : public QObject
{
    Q_OBJECT

public:
    enum States : qint32
    {
        Idle = 0,
        Sending = 1,
        Finished = 2,
        Failed = 3,
    };
    Q_ENUM(States)

    DumpsSender(const QString& dumpsPath, QObject* parent);

    // The program's dump sender over the crash handler's dumps folder, made on first use with the
    // application object as parent; null without an application object.
    static DumpsSender* instance();
    static void deleteInstance();

    States state() const { return m_state; }

signals:
    void stateChanged(cvd::crashdumps::DumpsSender::States state);

public slots:
    void send();

protected slots:
    void onReplyFinished();

private:
    void sendNextFile();
    void setState(States state);
    QString dumpFilePath(const DumpRecord& record) const;
    QString indexFilePath() const;

    QString m_dumpsPath;
    QList<DumpRecord> m_queue;
    States m_state = Idle;
    bool m_failed = false;
    QNetworkReply* m_reply = nullptr;
};

} // namespace cvd::crashdumps
