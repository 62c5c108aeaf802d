#pragma once

#include "devserver/devserver.h"

#include <QList>
#include <QString>

namespace cvd::devserver {

class ChatContext;
class FixtureTable;
class GroupChats;

// The group chats one organization's accounts make, private or public with a free alias, their ids
// above the demo's own; each member learns of a new chat with the message that made it, in its user
// stream.
class GroupChatCreation
{
public:
    GroupChatCreation(ChatContext* context, GroupChats* groups);

    // Creating group chats.
    void handle(FixtureTable* fixtures);

    // The id a new group chat takes: above the demo's own and every chat made so far.
    qint32 freeGroupChatId() const;
    // A new group chat of the members, the first its creator, public with an alias; each member
    // learns of it with the message that made it. Its id.
    qint32 createGroupChat(const QString& title, const QList<qint32>& members, const QString& alias = {});

private:
    // A group chat the caller makes of itself and the users it names.
    DevServer::Reply createChat(const DevServer::Call& call);

    ChatContext* m_context;
    GroupChats* m_groups;
};

} // namespace cvd::devserver
