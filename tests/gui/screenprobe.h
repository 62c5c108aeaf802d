#pragma once

#include "gui/screens/abstractscreen.h"
#include "gui/screens/mainwindow.h"

#include <QStringList>

// A screen that writes down the hooks the main window calls on it.
class ProbeScreen : public cvd::gui::AbstractScreen
{
public:
    ProbeScreen(QWidget* window, cvd::ScreenId id, QStringList* log)
        : AbstractScreen(window)
        , m_id(id)
        , m_log(log)
    {}

    cvd::ScreenId id() const { return m_id; }

    void prepareToShow() override { write("prepare"); }
    void onHidden() override { write("hidden"); }
    bool isStartupScreen() const override { return m_id <= cvd::ScreenId::Startup; }
    void activate() override { write("activate"); }
    void deactivate() override { write("deactivate"); }
    void setLayoutMode(int mode) override { write(QStringLiteral("layout%1").arg(mode)); }

    // Every id gets a probe; the factories stay until the test program ends.
    static void registerAll(QStringList* log)
    {
        for (int index = 0; index < cvd::gui::MainWindow::ScreenCount; ++index) {
            const auto id = cvd::ScreenId(index);
            cvd::gui::MainWindow::setScreenFactory(
                id, [id, log](cvd::gui::MainWindow* window, cvd::base::Context*) {
                    return new ProbeScreen(window, id, log);
                });
        }
    }

    static void unregisterAll()
    {
        for (int index = 0; index < cvd::gui::MainWindow::ScreenCount; ++index) {
            cvd::gui::MainWindow::setScreenFactory(cvd::ScreenId(index), {});
        }
    }

private:
    void write(const QString& hook) { m_log->append(QStringLiteral("%1 %2").arg(hook).arg(int(m_id))); }

    cvd::ScreenId m_id;
    QStringList* m_log;
};
