#pragma once

#include "gui/widgets/cvwidget.h"
#include "search/businesssearchfilter.h"

namespace cvd::base {
class Context;
}

namespace cvd::gui {

class AutoCompleteBox;
class Checkbox;
class LineInput;
class TextButton;

// The "Advanced Search" toggle with the business filters: specialization, location and
// availability.
class BusinessSearchFilterWidget : public CVWidget
{
    Q_OBJECT

public:
    BusinessSearchFilterWidget(base::Context* context, QWidget* parent);

    void setActivated(bool on);
    bool isActivated() const;
    // Empty while the toggle is off.
    search::BusinessSearchFilter filter() const;
    // Shows the name of the context's category of that id, or nothing for an unknown one.
    void setCategory(qint64 id);

    TextButton* toggle() const { return m_toggle; }
    LineInput* specializationField() const { return m_specialization; }
    AutoCompleteBox* locationField() const { return m_location; }
    Checkbox* availableNowBox() const { return m_availableNow; }
    QSize sizeHint() const override;

signals:
    void activationChanged();
    void filterChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void chooseCategory();

    base::Context* m_context;
    qint64 m_categoryId = 0;
    TextButton* m_toggle;
    LineInput* m_specialization;
    AutoCompleteBox* m_location;
    Checkbox* m_availableNow;
};

} // namespace cvd::gui
