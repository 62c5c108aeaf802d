#pragma once

#include "gui/widgets/contextdialog.h"

namespace cvd::base {
class CVChat;
}

namespace cvd::gui {

class Label;
class TextButton;

// The details of a quick meeting just started: its name and join link, to copy or to mail.
class QuickCallInfoDialog : public ContextDialog
{
    Q_OBJECT

public:
    QuickCallInfoDialog(base::Context* context, qint64 chatId, const QString& inviteToken);

    const QString& meetingName() const { return m_name; }
    Label* linkLabel() const { return m_linkLabel; }
    TextButton* copyButton() const { return m_copy; }
    TextButton* shareButton() const { return m_share; }

    void onShown() override;
    int minimumContentHeight(int width, int margin) const override;
    void layoutContent() override;

private:
    void copyLink();
    void shareLink();

    QString m_token;
    QString m_name;
    Label* m_nameLabel;
    Label* m_linkLabel;
    Label* m_noteLabel;
    TextButton* m_copy;
    TextButton* m_share;
};

} // namespace cvd::gui
