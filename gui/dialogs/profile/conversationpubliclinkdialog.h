#pragma once

#include "gui/widgets/contextdialog.h"

namespace cvd {
class AliasChecker;
}

namespace cvd::base {
class CVPeerData;
}

namespace cvd::gui {

class LineInput;

// Edits the alias behind a public chat's or channel's link with a live check of its
// availability. A check the server did not answer is shown and asked again by "Save"; a refused
// change keeps the dialog open.
class ConversationPublicLinkDialog : public ContextDialog
{
    Q_OBJECT

public:
    explicit ConversationPublicLinkDialog(base::CVPeerData* conversation);

    LineInput* aliasInput() const { return m_input; }
    AliasChecker* checker() const { return m_checker; }

    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;
    void paintContent(QPainter& painter) override;

private:
    base::CVPeerData* m_conversation;
    AliasChecker* m_checker;
    LineInput* m_input;
};

} // namespace cvd::gui
