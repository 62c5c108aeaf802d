#pragma once

#include "gui/widgets/cvwidget.h"

#include <functional>

namespace cvd::gui {

class CallScreen;

// The side panel's page with the medical console of the current patient visit. The console lives
// in a library of its own, as it brings the web engine: the program installs a maker for it, and
// the page is made only when it first opens. Without a maker there is no console to open.
class AbstractMedicalPanel : public CVWidget
{
    Q_OBJECT

public:
    using Maker = std::function<AbstractMedicalPanel*(QWidget* parent, CallScreen* callScreen)>;

    static void setMaker(Maker maker);
    static bool isAvailable();
    // Null without a maker.
    static AbstractMedicalPanel* make(QWidget* parent, CallScreen* callScreen);

    virtual void setVisitId(const QString& visitId) = 0;
    virtual void setSectionsVisible(bool visible) = 0;

signals:
    void closeClicked();

protected:
    using CVWidget::CVWidget;
};

} // namespace cvd::gui
