#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>

class QIODevice;

namespace cvd::base {

// A meeting leaving the program: as an iCalendar file, a web calendar's new-event page or a mail link.
namespace calendar {

// How long a meeting lasts in a calendar: in the event file and on the web calendar alike.
constexpr qint64 EventSeconds = 1800;

// The event block (BEGIN:VEVENT .. END:VEVENT) of a meeting of EventSeconds, lines joined by CR LF;
// the title is escaped as iCalendar text and long lines are folded.
QString eventText(qint64 scheduledBy, qint64 startAt, const QString& title, qint32 serverNow);
// Writes the calendar around the event block; false when the device is not writable or the write failed.
bool writeICalendar(const QString& eventText, QIODevice* device);
// "event.ics" in the "tmp" folder of the application data folder.
QString eventFilePath();
// Writes the temporary event file and opens it with the desktop's handler.
bool openEventFile(const QString& eventText);
// Writes the event to a chosen path and opens its folder.
bool saveEventFile(const QString& path, const QString& eventText);
// Asks where to save the event, proposing the name ("event" when empty); the file is written once a
// path is confirmed. False when no file chooser is installed.
bool exportEventFile(const QString& fileName, const QString& eventText);
// Writes the temporary event file and hands it to the mail program as an attachment of a new mail.
bool mailEventFile(const QString& to, const QString& subject, const QString& body, const QString& eventText);
// The web calendar's new-event page; false when the end is before the start.
bool openCalendarTemplateLink(const QString& title, const QString& details, const QDateTime& start,
                              const QDateTime& end);
QUrl calendarTemplateLink(const QString& title, const QString& details, const QDateTime& start,
                          const QDateTime& end);
bool openMailto(const QString& address, const QString& subject, const QString& body);
QUrl mailtoLink(const QString& address, const QString& subject, const QString& body);

// How URLs and files are opened; the desktop's handler unless replaced.
void setUrlOpener(std::function<bool(const QUrl&)> opener);
// The program's save dialog: proposed name, filter, and what runs with the confirmed path.
using SaveFileChooser =
    std::function<void(const QString& fileName, const QString& filter, std::function<void(const QString&)>)>;
void setSaveFileChooser(SaveFileChooser chooser);
// The desktop's mail program: recipients, subject, body, attached file; true when the mail was opened.
using MailComposer = std::function<bool(const QString& to, const QString& subject, const QString& body,
                                        const QString& attachment)>;
void setMailComposer(MailComposer composer);

} // namespace calendar

} // namespace cvd::base
