/*
 * Keeps one maker for the whole program in a function-local static, which is built on first use
 * and is empty until setMaker() fills it.
 */
#include "gui/calls/abstractmedicalpanel.h"

namespace cvd::gui {

namespace {

AbstractMedicalPanel::Maker& maker()
{
    static AbstractMedicalPanel::Maker installed;
    return installed;
}

} // namespace

void AbstractMedicalPanel::setMaker(Maker made)
{
    maker() = std::move(made);
}

bool AbstractMedicalPanel::isAvailable()
{
    return bool(maker());
}

AbstractMedicalPanel* AbstractMedicalPanel::make(QWidget* parent, CallScreen* callScreen)
{
    return maker() ? maker()(parent, callScreen) : nullptr;
}

} // namespace cvd::gui
