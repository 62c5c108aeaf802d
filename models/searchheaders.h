#pragma once

#include <QString>

namespace cvd {

// The texts of the search results' header and "more" rows: the delegates paint them and the
// models give them to a screen reader as the rows' names.
QString peopleFoundHeader();
QString messagesFoundHeader(int total);
QString businessesFoundHeader();
QString botsFoundHeader();
QString seeMoreRow();
// The header above the people or communities the server found.
QString globalSearchResultHeader();
// The header of the messages found in one chat.
QString chatMessagesFoundHeader(int total);

} // namespace cvd
