#pragma once

#include "gui/profile/basesection.h"

#include <QMap>
#include <QSharedPointer>

namespace cvd::base {
class CVBusinessExtendedProfile;
}

namespace cvd::gui {

class SwitchBar;

// The practitioner's texts under the tabs "About", "Education" and "Languages".
class BusinessExtendedInfoSection : public BaseSection
{
    Q_OBJECT

public:
    BusinessExtendedInfoSection(const QString& title, int titleIndent, int contentIndent, QWidget* parent);

    void setProfile(const QSharedPointer<base::CVBusinessExtendedProfile>& profile);
    SwitchBar* tabs() const { return m_tabs; }
    Label* textLabel() const { return m_text; }

    // Empty until a profile was set.
    bool isEmpty() const override { return m_texts.isEmpty(); }

signals:
    void itemSelected(int id);

protected:
    QSize layoutBody(int width, int left, int top) override;

private:
    void onTabSelected(int id);

    QMap<int, QString> m_texts;
    SwitchBar* m_tabs;
    Label* m_text;
};

} // namespace cvd::gui
