#pragma once

#include <QObject>
#include <QSet>

namespace cvd::gui {

class AbstractButton;

// Makes a set of buttons exclusive: at most one is checked, and clicking the checked one again
// keeps it checked. Members are known by their id; the group does not own them and forgets a
// member when it is destroyed.
class ButtonsGroup : public QObject
{
    Q_OBJECT

public:
    explicit ButtonsGroup(QObject* parent);

    void addButton(AbstractButton* button);
    // -1 when no member is checked.
    int checkedId() const;
    // Checks the member with the id as a click would, telling of the change.
    void setCheckedId(int id);
    AbstractButton* checkedButton() const { return m_current; }
    int count() const { return int(m_members.size()); }

signals:
    void buttonToggled(cvd::gui::AbstractButton* btn);

public slots:
    void onButtonToggled(bool checked);

private:
    static void setCheckedSilently(AbstractButton* button, bool checked);

    AbstractButton* m_current = nullptr;
    QSet<AbstractButton*> m_members;
};

} // namespace cvd::gui
