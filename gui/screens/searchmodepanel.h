/*
 * Declares a row of buttons that picks one search mode, keeps that mode beside its checked button
 * and reports through modeSelected as a plain int.
 */
#pragma once

#include "gui/widgets/cvwidget.h"

#include <QList>

namespace cvd::gui {

class TextButton;

// The mode buttons above the global search results: "All", "Chats", "People", "Bots", "Business".
class SearchModePanel : public CVWidget
{
    Q_OBJECT

public:
    enum Mode : int
    {
        AllMode = 1,
        ChatsMode = 2,
        PeopleMode = 3,
        BusinessMode = 4,
        BotsMode = 5,
    };

    explicit SearchModePanel(QWidget* parent);

    void selectMode(int mode);
    int mode() const { return m_mode; }
    const QList<TextButton*>& buttons() const { return m_buttons; }
    QSize sizeHint() const override;

signals:
    void modeSelected(int mode);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TextButton* m_checked = nullptr;
    // Starts outside Mode, whose values begin at 1, so mode() gives 0 until one is stored.
    int m_mode = 0;
    QList<TextButton*> m_buttons;
};

} // namespace cvd::gui
