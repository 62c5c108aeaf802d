/*
 * Looks up the search row texts under the translation contexts of the delegates, so each text must
 * match its catalogue entry exactly. Texts with a number go through one helper that picks the
 * singular or plural form.
 */
#include "models/searchheaders.h"

#include <QCoreApplication>

namespace cvd {

namespace {

QString rows(const char* text)
{
    return QCoreApplication::translate("cvd::gui::CommonDelegate", text);
}

QString counted(const char* context, const char* one, const char* many, int total)
{
    // Only 1 takes the singular text, which has no placeholder; 0 gives "0 messages found". The
    // number is put in after translation, so the lookup key keeps its %0.
    return total == 1 ? QCoreApplication::translate(context, one)
                      : QCoreApplication::translate(context, many)
                            .replace(QLatin1String("%0"), QString::number(total));
}

} // namespace

QString peopleFoundHeader()
{
    return rows("Global search results");
}

QString messagesFoundHeader(int total)
{
    return counted("cvd::gui::CommonDelegate", "1 message found", "%0 messages found", total);
}

QString businessesFoundHeader()
{
    return rows("Businesses found");
}

QString botsFoundHeader()
{
    return rows("Bots found");
}

QString seeMoreRow()
{
    return QCoreApplication::translate("QApplication", "See more..");
}

QString globalSearchResultHeader()
{
    return QCoreApplication::translate("cvd::gui::UserDelegate", "Global search result");
}

QString chatMessagesFoundHeader(int total)
{
    // Zero has its own wording here.
    if (total == 0) {
        return QCoreApplication::translate("cvd::gui::MessagesSearchDelegate", "No messages found");
    }
    return counted("cvd::gui::MessagesSearchDelegate", "Found 1 message", "Found %0 messages", total);
}

} // namespace cvd
