#pragma once

#include "base/objects/cvuserextendedinfo.h"
#include "tl/core/tlptr.h"

#include <QList>
#include <QPair>
#include <QSharedPointer>
#include <QString>

namespace tl::bot {
class TL_botInfo;
class TLBotState;
} // namespace tl::bot

namespace cvd::base {

// A bot's description and commands, and whether the user started it.
class CVBotInfo final : public CVUserExtendedInfo
{
public:
    using Command = QPair<QString, QString>;

    CVBotInfo(const tl::bot::TL_botInfo& info, const tl::Ptr<tl::bot::TLBotState>& state);

    bool isBotInfo() const override { return true; }
    const CVBotInfo* asBotInfo() const override { return this; }
    CVBotInfo* asBotInfo() override { return this; }

    // Replaces the texts and the commands; the started state stays.
    void update(const tl::bot::TL_botInfo& info);

    const QString& about() const { return m_about; }
    const QString& description() const { return m_description; }
    const QList<Command>& commands() const { return m_commands; }
    bool isStarted() const { return m_started; }
    void setStarted(bool started) { m_started = started; }

private:
    QString m_about;
    QString m_description;
    QList<Command> m_commands;
    bool m_started = false;
};

} // namespace cvd::base
