/*
 * Gives AbstractMedicalPanel a maker, so that call code can create the panel through the abstract
 * class alone.
 */
#include "gui/medical/medicalregistrations.h"

#include "gui/calls/abstractmedicalpanel.h"
#include "gui/medical/medicalpanel.h"

namespace cvd::gui {

void installMedicalRegistrations()
{
    AbstractMedicalPanel::setMaker(
        [](QWidget* parent, CallScreen* callScreen) { return new MedicalPanel(parent, callScreen); });
}

} // namespace cvd::gui
