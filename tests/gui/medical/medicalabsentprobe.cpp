// Run from a folder without the web helper: the medical panel a user opens there and its
// "Try Again", first with the helper still missing, then with the helper given as the argument
// put beside the program. Prints one line per step; a crash is the fault the caller looks for.
#include "gui/medical/medicalpanel.h"
#include "gui/web/helperwebview.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/messagebox.h"
#include "tests/gui/widgetfixture.h"
#include "tests/support/logcapture.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <cstdio>

using cvd::gui::MedicalPanel;
using cvd::gui::MessageBox;

namespace {

constexpr int WaitMs = 30000;

void print(const char* step, const MedicalPanel& panel)
{
    const MessageBox* box = panel.failureBox();
    const bool shown = box != nullptr && box->isVisible();
    std::printf("%s view %d box %d", step, panel.webView() != nullptr, shown);
    if (shown) {
        std::printf(" \"%s\" \"%s\" %d", qPrintable(box->text()),
                    qPrintable(box->holder()->acceptButton()->text()),
                    box->holder()->acceptButton()->isVisible());
    }
    std::printf("\n");
}

void tryAgain(MedicalPanel& panel)
{
    QTest::mouseClick(panel.failureBox()->holder()->acceptButton(), Qt::LeftButton);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    widgetfixture::loadStyle();
    LogCapture log;
    MedicalPanel panel(nullptr, nullptr);
    panel.resize(500, 400);
    panel.show();
    print("opened", panel);
    if (panel.failureBox() == nullptr || argc < 2) {
        return 0;
    }

    const MessageBox* first = panel.failureBox();
    tryAgain(panel);
    const bool renewed =
        QTest::qWaitFor([&] { return panel.failureBox() != nullptr && panel.failureBox() != first; }, WaitMs);
    print("missing", panel);
    if (!renewed) {
        return 0;
    }

    const QString helper = QString::fromLocal8Bit(argv[1]);
    if (!QFile::link(helper, QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                                 QFileInfo(helper).fileName())) {
        return 1;
    }
    tryAgain(panel);
    const bool closed = QTest::qWaitFor([&] { return panel.failureBox() == nullptr; }, WaitMs);
    const auto* view = qobject_cast<cvd::gui::HelperWebView*>(panel.webView());
    const bool started = view != nullptr && QTest::qWaitFor([&] { return view->processId() > 0; }, WaitMs);
    print("installed", panel);
    std::printf(
        "closed %d shown %d started %d logged %d %d\n", closed, view != nullptr && view->isVisible(), started,
        log.count("ERROR", nullptr, QStringLiteral("Medical panel failed: no web view")),
        log.count("ERROR", nullptr,
                  QStringLiteral("web helper not found beside ") + QCoreApplication::applicationDirPath()));
    return 0;
}
