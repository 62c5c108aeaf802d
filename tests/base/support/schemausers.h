#pragma once

#include "tl/generated/bot.h"
#include "tl/generated/tl.h"

#include <QSharedPointer>
#include <QStringList>

// A plain user of the schema with only its id set.
inline tl::Ptr<tl::TLUser> schemaUser(qint32 id)
{
    auto u = tl::Ptr<tl::TL_user>::create();
    u->id = id;
    return u;
}

// The signed-in user of an organization, without a photo.
inline tl::Ptr<tl::TL_userSelf> schemaSelfUser(qint32 id, const char* organizationToken)
{
    auto self = tl::Ptr<tl::TL_userSelf>::create();
    self->id = id;
    self->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    self->organizationToken = organizationToken;
    return self;
}

// A started bot named "Helper" offering the commands, each described as "does <command>".
inline tl::Ptr<tl::TL_userBot> schemaStartedBot(qint32 id, const QStringList& commands)
{
    auto user = tl::Ptr<tl::TL_userBot>::create();
    user->id = id;
    user->firstName = QStringLiteral("Helper");
    auto info = tl::Ptr<tl::bot::TL_botInfo>::create();
    for (const QString& name : commands) {
        auto command = tl::Ptr<tl::bot::TL_command>::create();
        command->command = name;
        command->description = QStringLiteral("does ") + name;
        info->supportedCommands.append(command);
    }
    user->info = info;
    user->state = tl::Ptr<tl::bot::TL_botStateStarted>::create();
    return user;
}
