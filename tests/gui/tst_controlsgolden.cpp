// Controls whose look is their behaviour, painted offscreen with the bundled fonts only and
// compared with the reference images in golden/. After an intended change of the painting,
// write them again with
//     CVD_WRITE_GOLDEN=1 ctest --preset ci -R tst_controlsgolden
// and look at the new images before committing them.
#include "goldenimage.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/radiobutton.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"
#include "widgetfixture.h"

#include <QApplication>
#include <QTest>

#include <memory>

using namespace cvd;
using namespace cvd::gui;
using namespace widgetfixture;

class TestControlsGolden : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadStyle(); }
    void cleanup() { AnimationManager::instance()->stopAll(); }

    void matchesReference_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("state");
        QTest::newRow("checkbox_unchecked") << "checkbox"
                                            << "";
        QTest::newRow("checkbox_checked") << "checkbox"
                                          << "checked";
        QTest::newRow("checkbox_disabled_checked") << "checkbox"
                                                   << "checked disabled";
        QTest::newRow("radio_checked") << "radio"
                                       << "checked";
        QTest::newRow("textbutton_hovered") << "textbutton"
                                            << "hovered";
        QTest::newRow("flatbutton_dark_hovered") << "flatdark"
                                                 << "hovered";
        QTest::newRow("flatbutton_light") << "flatlight"
                                          << "";
    }

    void matchesReference()
    {
        QFETCH(QString, control);
        QFETCH(QString, state);
        const StyleFont& font = guiStyle().font(FontSlot::Body);
        std::unique_ptr<AbstractButton> button;
        if (control == "checkbox") {
            button = std::make_unique<Checkbox>(nullptr, "Remember me", font, px(16));
        } else if (control == "radio") {
            button = std::make_unique<RadioButton>(nullptr, 1, "Everybody", font);
        } else if (control == "textbutton") {
            button = std::make_unique<TextButton>(nullptr, "Forgot password?", 0,
                                                  guiStyle().color(ColorSlot::ButtonAccent),
                                                  guiStyle().color(ColorSlot::BlueGrey), font);
        } else if (control == "flatdark") {
            button = std::make_unique<FlatButton>(nullptr, "Next", guiStyle().color(ColorSlot::ButtonAccent),
                                                  px(20), px(9), font);
        } else {
            button = std::make_unique<FlatButton>(nullptr, "Cancel", StyleColor(QColor(235, 240, 238)),
                                                  px(20), px(9), font);
        }
        if (state.contains("checked")) {
            button->setChecked(true);
        }
        if (state.contains("hovered")) {
            enter(button.get());
        }
        if (state.contains("disabled")) {
            button->setEnabled(false);
        }
        const QString failure = goldenimage::compare(
            CVD_GOLDEN_DIR, QString::fromLatin1(QTest::currentDataTag()), render(*button));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FONTCONFIG_FILE", CVD_GOLDEN_DIR "/fonts.conf");
    QApplication app(argc, argv);
    TestControlsGolden test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_controlsgolden.moc"
