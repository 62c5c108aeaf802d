#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

namespace cvd::devserver {

// A media server of its own for the conference service: the `janus` program with a configuration
// written for it (its HTTP API on a free loopback port, no admin API, media on the loopback
// interface, only the audio and video room plugins), stopped with this object.
class JanusProcess : public QObject
{
    Q_OBJECT

public:
    explicit JanusProcess(QObject* parent = nullptr);
    ~JanusProcess() override;

    // Starts the program; false, with the reason, when it cannot. listening() follows once its
    // API answers, failed() when it ends first. The program is killed when the thread that starts
    // it ends, so start it on one that lives as long as the server is wanted.
    bool start();
    // Asks the program to shut down cleanly, a starting one once it has settled in its loops; kills
    // it when it has not ended seconds later.
    void stop();
    QString reason() const { return m_reason; }
    // The API's address, "http://127.0.0.1:<port>/janus".
    QUrl url() const { return m_url; }
    bool isListening() const { return m_listening; }
    // What the program wrote (all of it once stopped), for the failure messages of tests.
    QString output() const { return m_output; }

signals:
    void listening();
    void failed(QString reason);

private:
    bool writeConfiguration(quint16 port);
    // Reads the output until done() holds (true), the program ends or ms pass.
    bool await(const std::function<bool()>& done, int ms);

    std::unique_ptr<QTemporaryDir> m_folder;
    QProcess m_process;
    QUrl m_url;
    QString m_reason;
    QString m_output;
    bool m_listening = false;
};

} // namespace cvd::devserver
