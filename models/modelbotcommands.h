#pragma once

#include "base/context/contextmember.h"

#include <QAbstractListModel>

namespace cvd::base {
class CVUser;
}

namespace cvd {

// The commands of one bot for the composer's command completion, read from the bot's info at
// each access; a user who is no bot lists nothing. A member of the bot's context, whose clear or
// end drops the bot.
class ModelBotCommands : public QAbstractListModel, public base::ContextMember
{
    Q_OBJECT

public:
    enum Role
    {
        BotRole = Qt::UserRole,
        CommandRole = Qt::UserRole + 1,
        DescriptionRole = Qt::UserRole + 2,
    };

    explicit ModelBotCommands(QObject* parent = nullptr);

    void setBot(base::CVUser* user);
    base::CVUser* bot() const { return m_bot; }

    void onContextCleared() override { setBot(nullptr); }
    void onContextDestroyed() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    base::CVUser* m_bot = nullptr;
};

} // namespace cvd
