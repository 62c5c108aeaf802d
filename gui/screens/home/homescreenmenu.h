#pragma once

#include "gui/widgets/cvwidget.h"

#include <QList>

#include <memory>

namespace cvd::gui {

class HomeScreenMenuItem;
class MeetingInvitationsObserver;

// The home screen's grid of six tiles, three to a row: Meetings, Chats, Calls, Communities,
// Channels and Contacts.
class HomeScreenMenu : public CVWidget
{
    Q_OBJECT

public:
    enum Item
    {
        MeetingsItem = 0,
        ChatsItem = 1,
        CallsItem = 2,
        CommunitiesItem = 3,
        ChannelsItem = 4,
        ContactsItem = 5,
    };
    static constexpr int ItemWidth = 125;
    static constexpr int ItemHeight = 145;
    static constexpr int RowSpacing = 15;

    explicit HomeScreenMenu(QWidget* parent);
    ~HomeScreenMenu() override;

    void setCounter(int index, int count);
    QSize sizeHint() const override;
    HomeScreenMenuItem* item(int index) const { return m_items.value(index); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<MeetingInvitationsObserver> m_invitationsObserver;
    QList<HomeScreenMenuItem*> m_items;
};

} // namespace cvd::gui
