/*
 * Uploads the crash dumps left by earlier runs, strictly one after another. send() fills the queue
 * from the index file, sendNextFile() posts the dump at its head, and onReplyFinished() takes that
 * record off and starts the next until the queue is empty. The record being uploaded stays at the
 * head meanwhile, so the two methods must agree on that order. A failure is remembered for the
 * whole run and decides at the end whether the index file may go.
 */
#include "app/crash/dumpssender.h"

#include "app/appservices.h"
#include "app/crash/collectoraddress.h"
#include "app/crash/crashhandler.h"
#include "core/applog.h"
#include "core/logcategories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QPointer>
#include <QTextStream>

namespace cvd::crashdumps {

namespace {

constexpr const char* Category = "crashdumps::sender";

QHttpPart textPart(const char* name, const QByteArray& body)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=\"") + name + '"');
    part.setBody(body);
    return part;
}

// Becomes null by itself when the application object deletes the sender, so a later instance()
// call does not return a dead object.
QPointer<DumpsSender>& instanceSlot()
{
    static QPointer<DumpsSender> sender;
    return sender;
}

} // namespace

DumpsSender* DumpsSender::instance()
{
    if (instanceSlot()) {
        return instanceSlot();
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return nullptr;
    }
    instanceSlot() = new DumpsSender(crashDumpsPath(), app);
    return instanceSlot();
}

void DumpsSender::deleteInstance()
{
    delete instanceSlot().data();
}

DumpsSender::DumpsSender(const QString& dumpsPath, QObject* parent)
    : QObject(parent)
    , m_dumpsPath(dumpsPath)
{}

void DumpsSender::send()
{
    if (m_state == Sending) {
        log(Category, LogLevel::Warn, 0, "sending already active");
        return;
    }
    if (m_reply) {
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    // This exit leaves the state as it was, so listeners get no signal.
    if (m_dumpsPath.isEmpty() || !QDir(m_dumpsPath).exists()) {
        log(Category, LogLevel::Error, 0, "dumps root path not found");
        return;
    }
    // Each run reads the index afresh; records of an earlier run that stopped are in it still.
    m_queue.clear();
    QFile index(indexFilePath());
    if (index.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream stream(&index);
        while (!stream.atEnd()) {
            const QStringList fields = stream.readLine().split(u';');
            // A line that was cut short or is otherwise malformed is passed over without stopping
            // the run.
            if (fields.size() != 4) {
                continue;
            }
            const DumpRecord record{fields.at(0), fields.at(1), fields.at(2), fields.at(3)};
            // Dumps already sent have no file any more, so their old index lines are not queued
            // again.
            if (QFile::exists(dumpFilePath(record))) {
                log(Category, LogLevel::Info, 0, "dump:", record.id);
                m_queue.append(record);
            }
        }
        index.close();
    }
    if (m_queue.isEmpty()) {
        setState(Idle);
        return;
    }
    log(Category, LogLevel::Info, 1, "uploading dumps to server...");
    // Cleared before the run starts, since setState() reads it on reaching Finished.
    m_failed = false;
    setState(Sending);
    sendNextFile();
}

void DumpsSender::sendNextFile()
{
    // The address is checked again for each dump; a refusal ends the run with the remaining dumps
    // and the index still on disk.
    const QUrl url = collectorUrl(Category, QStringLiteral("/add_dmp"));
    if (url.isEmpty()) {
        setState(Failed);
        return;
    }
    // A dump that vanished since the index was read is skipped; its line stays in the index.
    while (!m_queue.isEmpty()) {
        const DumpRecord& record = m_queue.first();
        QFile dump(dumpFilePath(record));
        if (!dump.open(QIODevice::ReadOnly)) {
            log(Category, LogLevel::Error, 0, "sendNextFile() unable to open file");
            m_failed = true;
            // This destroys the entry that record refers to, so record must not be used after it.
            m_queue.removeFirst();
            continue;
        }
        // The whole dump is read into memory, so the file can be closed before the upload starts.
        const QByteArray content = dump.readAll();
        dump.close();

        auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        form->append(textPart("prod", QByteArrayLiteral("Corvani")));
        form->append(textPart("ver", record.version.toLatin1()));
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QByteArrayLiteral("form-data; name=\"minidump\"; filename=\"minidump\""));
        file.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
        file.setBody(content);
        form->append(file);
        form->append(textPart("timestamp", record.time.toLatin1()));
        form->append(textPart("os", record.os.toLatin1()));

        m_reply = networkPost(url, form);
        if (!m_reply) {
            // Without a reply nothing else owns the form. The run stops here, and the unsent dumps
            // wait for a later send().
            delete form;
            log(Category, LogLevel::Error, 0, "sendNextFile() reply is null");
            setState(Failed);
            return;
        }
        // The form has to outlive the upload, so the reply takes it as a child.
        form->setParent(m_reply);
        connect(m_reply, &QNetworkReply::finished, this, &DumpsSender::onReplyFinished);
        // One upload per call; onReplyFinished() continues with the rest of the queue.
        return;
    }
    // Reached when none of the remaining dumps could be opened. The state is Finished all the
    // same, but m_failed keeps the index.
    setState(Finished);
}

void DumpsSender::onReplyFinished()
{
    if (!m_reply) {
        log(Category, LogLevel::Error, 0, "got reply, but there is no active requests");
        setState(Failed);
        return;
    }
    const QNetworkReply::NetworkError error = m_reply->error();
    // The reply is let go before sendNextFile() stores the next one in the same member, and
    // deleted later because its own signal is still running.
    m_reply->deleteLater();
    m_reply = nullptr;
    if (m_state != Sending || m_queue.isEmpty()) {
        return;
    }
    // A copy is taken because the record is still needed after it has left the queue.
    const DumpRecord record = m_queue.takeFirst();
    if (error != QNetworkReply::NoError) {
        // A failed dump is not tried again in this run; its file and index line stay for the next
        // send().
        m_failed = true;
        log(Category, LogLevel::Error, 0, "networkReply error:", int(error));
        log(Category, LogLevel::Error, 0, "dump send failed:", record.id);
    } else {
        // Each accepted dump is deleted at once so it is not sent twice. If the second of three
        // fails, the index keeps three lines, but the next run finds just the second file.
        QFile::remove(dumpFilePath(record));
        log(Category, LogLevel::Info, 1, "dump was sent successfully:", record.id);
    }
    if (!m_queue.isEmpty()) {
        sendNextFile();
        return;
    }
    setState(Finished);
}

void DumpsSender::setState(States state)
{
    // The index goes before the signal is emitted, and just on the change to Finished of a run
    // without failures.
    if (state == Finished && m_state != Finished && !m_failed) {
        QFile::remove(indexFilePath());
    }
    if (m_state != state) {
        m_state = state;
        emit stateChanged(state);
    }
}

QString DumpsSender::dumpFilePath(const DumpRecord& record) const
{
    // This name and the one in indexFilePath() must match what initCrashHandler() prepares, or the
    // dumps are not found.
    return m_dumpsPath + QDir::separator() + record.id + QStringLiteral(".dmp");
}

QString DumpsSender::indexFilePath() const
{
    return m_dumpsPath + QDir::separator() + QStringLiteral("dumps.log");
}

} // namespace cvd::crashdumps
