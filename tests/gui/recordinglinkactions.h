#pragma once

#include "base/context/messagekey.h"
#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvpeerdata.h"
#include "gui/text/linkactions.h"

#include <QStringList>

// Writes down what the clicks ask of the services behind the links.
class RecordingActions : public cvd::LinkActions
{
public:
    void resolveAlias(const QString& alias) override { calls.append(QStringLiteral("alias ") + alias); }
    void sendToOpenChat(const QString& text) override { calls.append(QStringLiteral("send ") + text); }
    void clickButton(cvd::base::CVPeerData* peer, qint64 senderId, qint32 messageId, qint32 value) override
    {
        calls.append(QStringLiteral("button %1 %2 %3 %4")
                         .arg(peer->peerId().id)
                         .arg(senderId)
                         .arg(messageId)
                         .arg(value));
    }
    void submitChoice(cvd::base::CVPeerData* peer, qint64 senderId, qint32 messageId,
                      const QStringList& choices) override
    {
        calls.append(QStringLiteral("choice %1 %2 %3 ").arg(peer->peerId().id).arg(senderId).arg(messageId) +
                     choices.join(QLatin1Char(',')));
    }
    void toggleReaction(cvd::base::CVPeerData* peer, qint32 messageId, const QString& reaction) override
    {
        calls.append(QStringLiteral("reaction %1 %2 ").arg(peer->peerId().id).arg(messageId) + reaction);
    }
    void showPeerInfo(cvd::base::CVPeerData* peer) override
    {
        calls.append(QStringLiteral("peer %1").arg(peer->peerId().id));
    }
    void openMessage(const cvd::base::MessageKey& key) override
    {
        calls.append(QStringLiteral("message %1 %2 %3").arg(key.peer.kind).arg(key.peer.id).arg(key.id));
    }
    void showAnonymousBusinessProfile(cvd::base::anonymous::CVAnonymousUser* user) override
    {
        calls.append(QStringLiteral("business %1").arg(user->id()));
    }
    void showMessage(const QString& text) override { calls.append(QStringLiteral("box ") + text); }
    // Answers with savePath; without one the dialog stays open and its answer is kept.
    void selectSaveFile(const QString& name, const QString& filter,
                        std::function<void(const QString&)> chosen) override
    {
        calls.append(QStringLiteral("save %1|%2").arg(name, filter));
        if (savePath.isEmpty()) {
            openDialog = std::move(chosen);
        } else {
            chosen(savePath);
        }
    }

    QStringList calls;
    QString savePath;
    std::function<void(const QString&)> openDialog;
};
