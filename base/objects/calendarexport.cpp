/*
 * Turns a meeting into iCalendar text, a web calendar link or a mail link and hands it to
 * something outside the program. The event block is built first, then wrapped into a calendar and
 * written to the temporary or a chosen path, and only then opened or attached. Three replaceable
 * hooks, shared by the whole process, do the outside work. URL opening has a desktop default,
 * while the save dialog and the mail composer start empty, so exporting and mailing return false
 * until they are set.
 */
#include "base/objects/calendarexport.h"

#include "core/applog.h"
#include "core/datetimeutils.h"
#include "core/deploymentsettings.h"
#include "core/globalconfig.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace cvd::base::calendar {

namespace {

const QString StampFormat = QStringLiteral("yyyyMMddThhmmssZ");
constexpr int FoldOctets = 75;

// A function-local static is built on first use, so the hook is ready even when another static
// object's constructor asks for it.
std::function<bool(const QUrl&)>& urlOpener()
{
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) {
        return QDesktopServices::openUrl(url);
    };
    return opener;
}

SaveFileChooser& saveFileChooser()
{
    static SaveFileChooser chooser;
    return chooser;
}

MailComposer& mailComposer()
{
    static MailComposer composer;
    return composer;
}

// The format ends in Z, the mark for UTC, so the time is converted first; local time written under
// that mark would be off by its UTC offset.
QString stamp(const QDateTime& time)
{
    return formatDateTime(time.toUTC(), StampFormat);
}

// Text values escaped as RFC 5545 asks: backslash, semicolon, comma and line breaks.
QString escapeText(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Escaping in a single pass keeps the added backslashes from being escaped again.
        if (c == QLatin1Char('\\') || c == QLatin1Char(';') || c == QLatin1Char(',')) {
            result += QLatin1Char('\\');
            result += c;
        } else if (c == QLatin1Char('\r')) {
            // CR LF counts as one line break, so its LF is skipped; otherwise the title would get
            // two escaped breaks.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
                ++i;
            }
            result += QLatin1String("\\n");
        } else if (c == QLatin1Char('\n')) {
            result += QLatin1String("\\n");
        } else {
            result += c;
        }
    }
    return result;
}

// Lines longer than 75 octets continue on lines that start with a blank; a character is never split.
QString fold(const QString& line)
{
    QString result;
    int octets = 0;
    // The first line may hold 75 octets, the later ones 74, because their leading blank takes one.
    // An ASCII line of 160 characters is split into 75, 74 and 11.
    int limit = FoldOctets;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A surrogate pair is measured and copied as one piece, since neither half can be encoded
        // in UTF-8 by itself.
        const bool pair = line.at(i).isHighSurrogate() && i + 1 < line.size();
        const QString piece = line.mid(i, pair ? 2 : 1);
        const int size = int(piece.toUtf8().size());
        if (octets + size > limit) {
            result += QLatin1String("\r\n ");
            octets = 0;
            limit = FoldOctets - 1;
        }
        result += piece;
        octets += size;
        i += pair ? 1 : 0;
    }
    return result;
}

bool writeFile(const QString& path, const QString& eventText)
{
    QFile file(QDir::toNativeSeparators(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        log(nullptr, LogLevel::Error, 0, "failed to open temp ics file", file.fileName());
        return false;
    }
    // The file is closed when this function returns, so callers can then pass the path to another
    // program.
    return writeICalendar(eventText, &file);
}

// The temporary event file written anew, its folder made when missing; empty when it failed.
QString writeTempEventFile(const QString& eventText)
{
    const QString path = eventFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeFile(path, eventText) ? path : QString();
}

} // namespace

// The title is escaped before it is folded, because escaping adds octets that count towards the
// line limit. The UID depends on the scheduler and the start alone: 7 and 3600 give "7-3600" on
// each export, while a moved start gives a new UID. EventSeconds of 1800 becomes PT30M0S.
QString eventText(qint64 scheduledBy, qint64 startAt, const QString& title, qint32 serverNow)
{
    const QStringList lines = {
        QStringLiteral("BEGIN:VEVENT"),
        QStringLiteral("UID:%0-%1").arg(scheduledBy).arg(startAt),
        QStringLiteral("DTSTAMP:%0").arg(stamp(QDateTime::fromSecsSinceEpoch(serverNow, Qt::UTC))),
        QStringLiteral("DTSTART:%0").arg(stamp(QDateTime::fromSecsSinceEpoch(startAt, Qt::UTC))),
        QStringLiteral("DURATION:PT%0M0S").arg(EventSeconds / 60),
        fold(QStringLiteral("SUMMARY:") + escapeText(title)),
        QStringLiteral("END:VEVENT"),
    };
    return lines.join(QLatin1String("\r\n"));
}

bool writeICalendar(const QString& eventText, QIODevice* device)
{
    if (device == nullptr || !device->isWritable()) {
        return false;
    }
    QTextStream stream(device);
    // The event block comes without a final line break, so one is added here to put END:VCALENDAR
    // on its own line.
    stream << "BEGIN:VCALENDAR\r\n"
           << "VERSION:2.0\r\n"
           << QStringLiteral("%0\r\n").arg(eventText) << "END:VCALENDAR\r\n";
    // The stream buffers its text, so its status can report a failed write only after the flush.
    stream.flush();
    return stream.status() == QTextStream::Ok;
}

QString eventFilePath()
{
    return QDir(config::appDataPath()).filePath(QStringLiteral("tmp/event.ics"));
}

bool openEventFile(const QString& eventText)
{
    const QString path = writeTempEventFile(eventText);
    return !path.isEmpty() && urlOpener()(QUrl::fromLocalFile(path));
}

bool exportEventFile(const QString& fileName, const QString& eventText)
{
    if (!saveFileChooser()) {
        return false;
    }
    const QString name = fileName.isEmpty() ? QStringLiteral("event") : fileName;
    // The event text is captured by value because the chooser may call back after this function
    // has returned. The result true therefore says that the dialog was requested, not that a file
    // was written.
    saveFileChooser()(name, QCoreApplication::translate("calendar", "ICS files (*.ics)"),
                      [eventText](const QString& path) {
                          if (!path.isEmpty()) {
                              saveEventFile(path, eventText);
                          }
                      });
    return true;
}

bool mailEventFile(const QString& to, const QString& subject, const QString& body, const QString& eventText)
{
    // Tested before writing, so no temporary file is made when there is no composer to take it.
    if (!mailComposer()) {
        return false;
    }
    const QString path = writeTempEventFile(eventText);
    return !path.isEmpty() && mailComposer()(to, subject, body, QDir::toNativeSeparators(path));
}

// False can also mean that the file was written but its folder could not be opened.
bool saveEventFile(const QString& path, const QString& eventText)
{
    if (!writeFile(path, eventText)) {
        return false;
    }
    return urlOpener()(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

QUrl calendarTemplateLink(const QString& title, const QString& details, const QDateTime& start,
                          const QDateTime& end)
{
    // An end equal to the start is accepted. An earlier one gives an empty URL, which
    // openCalendarTemplateLink turns into false.
    if (end < start) {
        return {};
    }
    // Each value is encoded before joining, so an ampersand in a title cannot begin a new
    // parameter: "A & B" becomes A%20%26%20B. StrictMode below then takes the query as already
    // encoded.
    QByteArray query = "action=TEMPLATE&text=" + QUrl::toPercentEncoding(title);
    if (!details.isEmpty()) {
        query += "&details=" + QUrl::toPercentEncoding(details);
    }
    query += "&dates=" + QUrl::toPercentEncoding(QStringLiteral("%0/%1").arg(stamp(start), stamp(end)));
    QUrl url(config::DeploymentSettings::current().webCalendarUrl);
    url.setPath(QStringLiteral("/calendar/render"));
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

bool openCalendarTemplateLink(const QString& title, const QString& details, const QDateTime& start,
                              const QDateTime& end)
{
    const QUrl url = calendarTemplateLink(title, details, start, end);
    return url.isValid() && !url.isEmpty() && urlOpener()(url);
}

QUrl mailtoLink(const QString& address, const QString& subject, const QString& body)
{
    QStringList parts;
    if (!subject.isEmpty()) {
        parts.append(QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject)));
    }
    if (!body.isEmpty()) {
        parts.append(QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(body)));
    }
    // The at sign and the comma stay unencoded, so one string can carry several addresses
    // separated by commas.
    QString text =
        QStringLiteral("mailto:%0").arg(QString::fromLatin1(QUrl::toPercentEncoding(address, "@,")));
    if (!parts.isEmpty()) {
        text += QStringLiteral("?%0").arg(parts.join(QLatin1Char('&')));
    }
    return QUrl(text, QUrl::TolerantMode);
}

bool openMailto(const QString& address, const QString& subject, const QString& body)
{
    return urlOpener()(mailtoLink(address, subject, body));
}

// The opener must be callable: it is invoked without a test, and calling an empty std::function
// throws.
void setUrlOpener(std::function<bool(const QUrl&)> opener)
{
    urlOpener() = std::move(opener);
}

void setSaveFileChooser(SaveFileChooser chooser)
{
    saveFileChooser() = std::move(chooser);
}

void setMailComposer(MailComposer composer)
{
    mailComposer() = std::move(composer);
}

} // namespace cvd::base::calendar
