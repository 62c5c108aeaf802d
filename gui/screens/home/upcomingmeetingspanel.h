#pragma once

#include "gui/widgets/cvwidget.h"

#include <QModelIndex>
#include <QTimer>

#include <memory>

class QDate;

namespace cvd {
class ModelMeetingsProxy;
}

namespace cvd::base {
class Context;
}

namespace cvd::gui {

class Label;
class ListView;
class MeetingDelegate;
class TextButton;

// The home screen's box of one day's scheduled meetings, earliest first; without any it shows
// an illustration, "No upcoming meetings today" and a link to schedule one.
class UpcomingMeetingsPanel : public CVWidget
{
    Q_OBJECT

public:
    static constexpr int TitleHeight = 35;
    static constexpr int RefreshMs = 10000;

    UpcomingMeetingsPanel(QWidget* parent, base::Context* context);
    ~UpcomingMeetingsPanel() override;

    void setDate(const QDate& day);

    ModelMeetingsProxy* model() const { return m_model; }
    ListView* list() const { return m_list; }
    Label* emptyLabel() const { return m_emptyLabel; }
    TextButton* scheduleButton() const { return m_scheduleButton; }
    const QTimer& refreshTimer() const { return m_refreshTimer; }

public slots:
    // The row's main action: a pending request is accepted, an own meeting started.
    void onMeetingAccepted(const QModelIndex& index);
    // The meeting's actions menu at the cursor.
    void onMeetingMore(const QModelIndex& index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateVisibility();
    int illustrationTop() const;

    base::Context* m_context;
    ModelMeetingsProxy* m_model;
    QTimer m_refreshTimer;
    QRect m_titleRect;
    QRect m_listRect;
    Label* m_emptyLabel;
    TextButton* m_scheduleButton;
    ListView* m_list;
    std::unique_ptr<MeetingDelegate> m_delegate;
};

} // namespace cvd::gui
