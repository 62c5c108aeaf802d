#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace cvd {

// One running instance per user, and the message channel from a later start to it. Stands in for
// the single-application library of other platforms: a lock file in the user's runtime folder
// (owner-only) marks the running instance, which listens on a local socket beside it. A message
// travels as a 4-byte big-endian length and its UTF-8 text; the receiver answers with one byte.
// Only connections from the same user are read.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    static constexpr qint32 MaxMessageSize = 64 * 1024;
    static constexpr char Acknowledgement = 1;

    // The runtime folder defaults to the user's ($XDG_RUNTIME_DIR).
    explicit SingleInstance(const QString& id, const QString& runtimeFolder = QString(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the instance lock, waiting up to waitMs for a holder that is going away; true when
    // another instance holds it. The first call decides; the holder starts listening.
    bool isRunning(int waitMs = 0);
    // Sends the text to the running instance; true only when it acknowledged within timeoutMs.
    bool sendMessage(const QString& message, int timeoutMs);

    QString socketPath() const { return m_socketPath; }

signals:
    void messageReceived(const QString& message);

private:
    void listen();
    void onNewConnection();
    void readMessage(QLocalSocket* socket);

    QLockFile m_lock;
    QString m_socketPath;
    int m_folderHandle = -1;
    bool m_decided = false;
    bool m_running = false;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace cvd
