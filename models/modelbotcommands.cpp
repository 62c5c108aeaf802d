/*
 * Lists the commands of one bot straight from its info object, keeping nothing but the bot
 * pointer. setBot() resets the rows and then follows the bot into its context, so that the end of
 * that context can drop the pointer again.
 */
#include "models/modelbotcommands.h"

#include "base/objects/cvbotinfo.h"
#include "base/objects/cvuser.h"

namespace cvd {

ModelBotCommands::ModelBotCommands(QObject* parent)
    : QAbstractListModel(parent)
    , base::ContextMember(nullptr)
{}

void ModelBotCommands::setBot(base::CVUser* user)
{
    beginResetModel();
    m_bot = user != nullptr && user->isBot() ? user : nullptr;
    endResetModel();
    // Dropping the bot keeps the current membership; only a bot of another context moves it.
    if (m_bot != nullptr && m_bot->context() != context()) {
        setContext(m_bot->context());
    }
}

void ModelBotCommands::onContextDestroyed()
{
    setBot(nullptr);
    base::ContextMember::onContextDestroyed();
}

int ModelBotCommands::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || m_bot == nullptr || m_bot->botInfo() == nullptr) {
        return 0;
    }
    return qint32(m_bot->botInfo()->commands().size());
}

QVariant ModelBotCommands::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    // rowCount() is 0 without a bot or its info, so both pointers can be followed here.
    const base::CVBotInfo::Command& command = m_bot->botInfo()->commands()[index.row()];
    switch (role) {
    case BotRole:
        return QVariant::fromValue(static_cast<void*>(m_bot));
    case CommandRole:
        return QLatin1Char('/') + command.first;
    case DescriptionRole:
        return command.second;
    default:
        return {};
    }
}

} // namespace cvd
