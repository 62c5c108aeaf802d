/*
 * Turns a meeting into the texts that invite to it: mail subject and body, join link and export
 * file name. Both mail functions fill a translated text and pass it to openMailto without a
 * recipient, returning its result. The scheduled variant gets its link from meetingJoinLink, which
 * needs the meeting's context for the organization.
 */
#include "gui/meetings/meetinginvitations.h"

#include "base/context/context.h"
#include "base/manager/applink.h"
#include "base/objects/calendarexport.h"
#include "base/objects/downloadname.h"
#include "base/objects/scheduledmeeting.h"
#include "core/datetimeutils.h"

#include <QCoreApplication>
#include <QDateTime>

namespace cvd::gui {

namespace {

// There is no QObject class here to supply a translation context, so it is named by hand; changing
// the name would lose the existing translations.
QString tr(const char* text)
{
    return QCoreApplication::translate("cvd::gui::MeetingInvitations", text);
}

QString invitationSubject(const QString& name)
{
    return tr("Meeting invitation (%0)").replace(QLatin1String("%0"), name);
}

} // namespace

bool shareCallInviteByEmail(qint32 organizationId, const QString& meetingName, const QString& inviteToken)
{
    const QString body = tr("Dear meeting participant, you are invited to join the following meeting from "
                            "your web browser, computer, tablet or phone:\n%0")
                             .replace(QLatin1String("%0"), makeCallLink(organizationId, inviteToken));
    return base::calendar::openMailto(QString(), invitationSubject(meetingName), body);
}

bool shareMeetingInviteByEmail(const base::meetings::ScheduledMeeting* meeting)
{
    if (meeting == nullptr) {
        // Null gives the same result as a mail that could not be opened, so menu actions can pass
        // a lookup's result straight in.
        return false;
    }
    const QString start =
        formatDateTime(QDateTime::fromSecsSinceEpoch(meeting->startAt()), QStringLiteral("dd.MM.yyyy hh:mm"));
    // Filled one after the other, so a link holding "%1" stays as it is.
    const QString body =
        tr("Dear meeting participant, you are invited to join the following meeting from your web browser, "
           "computer, tablet or phone:\n%0\n\nThe meeting is scheduled to %1.\nIf a change is required you "
           "can reject the meeting at any time before a start.\nIf you need to reschedule it please contact "
           "the meeting creator.")
            .replace(QLatin1String("%1"), start)
            .replace(QLatin1String("%0"), meetingJoinLink(meeting));
    return base::calendar::openMailto(QString(), invitationSubject(meeting->title()), body);
}

QString meetingJoinLink(const base::meetings::ScheduledMeeting* meeting)
{
    const base::Context* context = meeting != nullptr ? meeting->context() : nullptr;
    if (context == nullptr) {
        // A null meeting or one without a context has no organization to build a link for, so the
        // link is empty.
        return {};
    }
    return makeJoinMeetingLink(context->organizationId(), meeting->invitationToken());
}

QString meetingExportName(const QString& title)
{
    QString name;
    name.reserve(title.size());
    // Each of these becomes an underscore, so the length stays the same: "Q1/Q2: plan?" gives
    // "Meeting-Q1_Q2_ plan_".
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : base::replaceHiddenCharacters(title)) {
        if (refused.contains(c)) {
            name += QLatin1Char('_');
        } else {
            name += c;
        }
    }
    // Trimmed before the prefix is added; a title with nothing left after that gives just
    // "Meeting-".
    return QStringLiteral("Meeting-%0").arg(name.trimmed());
}

} // namespace cvd::gui
