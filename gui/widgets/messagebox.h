#pragma once

#include "gui/text/richtext.h"
#include "gui/widgets/dialog.h"

namespace cvd::gui {

// A question or notice: a centred paragraph of the program's own text in the dialog card (names
// and titles in it escaped with escapeCommands), with up to two answers. Accepting emits
// confirmed(); every attempt to dismiss it emits canceled().
class MessageBox : public Dialog
{
    Q_OBJECT

public:
    enum Kind
    {
        NoButtons = 0,
        YesNo = 1,
        Ok = 2,
    };

    // The attention box draws its text in the dialog error colour.
    MessageBox(const QString& text, int kind, bool attention);
    // Either button text may be empty: that button is left out.
    MessageBox(const QString& text, const QString& acceptText, const QString& cancelText, bool attention);

    const QString& text() const { return m_text.text(); }
    const RichText& richText() const { return m_text; }
    bool isAttention() const { return m_attention; }

    bool apply() override;
    bool canClose() override;
    int contentWidth() const override;
    int contentHeight() const override;
    void paintContent(QPainter& painter) override;

signals:
    void confirmed();
    void canceled();

private:
    int maxContentWidth() const;

    bool m_attention;
    RichText m_text;
};

} // namespace cvd::gui
