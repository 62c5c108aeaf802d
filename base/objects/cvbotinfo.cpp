/*
 * Copies a bot's TL description into plain strings and command pairs.
 */
#include "base/objects/cvbotinfo.h"

#include "tl/generated/bot.h"

namespace cvd::base {

// A null state, or one other than started, gives false.
CVBotInfo::CVBotInfo(const tl::bot::TL_botInfo& info, const tl::Ptr<tl::bot::TLBotState>& state)
    : m_started(state && state->asBotStateStarted())
{
    update(info);
}

void CVBotInfo::update(const tl::bot::TL_botInfo& info)
{
    m_about = info.about.toQString();
    m_description = info.description.toQString();
    // Emptied first, so a repeated update does not double the commands; null entries and other
    // constructors are dropped.
    m_commands.clear();
    for (const auto& command : info.supportedCommands) {
        if (const auto* c = command ? command->asCommand() : nullptr) {
            m_commands.append({c->command.toQString(), c->description.toQString()});
        }
    }
}

} // namespace cvd::base
