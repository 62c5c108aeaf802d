#pragma once

#include "gui/text/richtext.h"
#include "gui/widgets/dialog.h"

class QPushButton;

namespace cvd::gui {

// A question or notice: a centred paragraph of the program's own text with up to two answers.
// Accepting emits confirmed(); every attempt to dismiss it emits canceled(). The answer row is the
// least the box needs (plain push buttons) until the dialog framework gives dialogs their buttons.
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
    bool isAttention() const { return m_attention; }
    // Null when the box has no such button.
    QPushButton* acceptButton() const { return m_accept; }
    QPushButton* cancelButton() const { return m_cancel; }

    bool apply() override;
    bool canClose() override;
    int contentWidth() const override;
    int contentHeight() const override;

signals:
    void confirmed();
    void canceled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int maxContentWidth() const;
    int buttonRowHeight() const;
    int buttonRowWidth() const;

    bool m_attention;
    RichText m_text;
    QPushButton* m_accept = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace cvd::gui
