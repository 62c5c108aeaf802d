#pragma once

#include "base/history/historyinputcommand.h"
#include "tl/core/tlptr.h"

#include <QList>

namespace cvd::base {

class HistoryMessage;

// Forwards messages of another chat into this one; a text follows as messages of its own, in
// parts of the server's length.
class HistoryCommandForward : public HistoryInputCommand
{
public:
    HistoryCommandForward(CVPeerData* source, const QList<HistoryMessage*>& messages)
        : m_source(source)
        , m_messages(messages)
    {}

    Result run(History* history, const QString& text, const tl::Ptr<tl::TLMessageMedia>& media,
               const tl::Ptr<tl::TLInputMedia>& inputMedia) override;
    bool allowsEmptyText() const override { return true; }

private:
    CVPeerData* m_source;
    QList<HistoryMessage*> m_messages;
};

} // namespace cvd::base
