#include "core/firstpaintprobe.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

// The yardstick of tools/startup-figures: a 1000 x 700 window with a label, an input and a
// button, started and measured as the program is.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    cvd::FirstPaintProbe::installIfAsked(&app);
    QWidget window;
    window.resize(1000, 700);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Phone number")));
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QPushButton(QStringLiteral("Next")));
    layout->addStretch();
    window.show();
    return QApplication::exec();
}
