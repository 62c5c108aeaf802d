// A chat's title bar laid out as a chat opens, with its camera check: answered from the device
// catalog's last listing, as the program answers it, beside the calls library listing the devices
// at each check. The first bar of the process is measured apart: it is what the first chat opened
// waits for, and asking the library there also opens it.
#include "base/calls/videocapture.h"
#include "base/context/contextmodel.h"
#include "base/manager/accountrole.h"
#include "base/objects/cvorganization.h"
#include "calls/callsmodule.h"
#include "calls/devicecatalog.h"
#include "gui/history/historytitlebar.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/base/support/contextfixture.h"
#include "tests/gui/widgetfixture.h"
#include "tests/support/recordingcallsmanager.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstring>
#include <memory>

using namespace cvd;

namespace {

constexpr qint32 UserId = 5;

// An organization that lets its users call.
class CallingContext : public TestContext
{
public:
    CallingContext()
        : m_organization(nullptr, 7, "org", {}, {}, {}, false, {}, {}, {}, 0)
    {
        auto role = QSharedPointer<base::AccountRole>::create();
        role->id = 1;
        role->permissions = {8};
        m_organization.addRole(role);
        model()->addUser(fixtures::user(UserId), true);
    }
    base::CVOrganization* organization() const override
    {
        return const_cast<base::CVOrganization*>(&m_organization);
    }

private:
    base::CVOrganization m_organization;
};

struct Rig
{
    CallingContext context;
    RecordingCallsManager calls;
    std::unique_ptr<calls::DeviceCatalog> catalog;
};

std::unique_ptr<Rig> rig;
bool fromTheListing = true;

// What the probe answers from: the catalog's listing, or the library asked there and then.
void useListing(bool listing)
{
    fromTheListing = listing;
    if (listing) {
        base::setVideoCaptureProbe([catalog = rig->catalog.get()] { return catalog->hasCamera(); });
    } else {
        base::setVideoCaptureProbe([] { return calls::hasVideoCaptureDevice(); });
    }
}

// One bar as a chat opens: made, laid out and refreshed.
double openBar()
{
    QElapsedTimer timer;
    timer.start();
    gui::HistoryTitleBar bar(nullptr, &rig->context, false, [] {
        return rig->context.model()->history(base::PeerId(base::PeerId::User, UserId), true);
    });
    bar.resize(700, 56);
    bar.refresh();
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_FirstChatOpened(benchmark::State& state)
{
    for (auto _ : state) {
        state.SetIterationTime(openBar());
    }
    state.SetLabel(fromTheListing ? "catalog listing" : "library asked");
}
BENCHMARK(BM_FirstChatOpened)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ChatOpenedFromTheListing(benchmark::State& state)
{
    useListing(true);
    for (auto _ : state) {
        state.SetIterationTime(openBar());
    }
}
BENCHMARK(BM_ChatOpenedFromTheListing)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ChatOpenedAskingTheLibrary(benchmark::State& state)
{
    useListing(false);
    for (auto _ : state) {
        state.SetIterationTime(openBar());
    }
}
BENCHMARK(BM_ChatOpenedAskingTheLibrary)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

// "--first-asks-the-library": the first bar asks the library instead of the listing.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    widgetfixture::loadStyle();
    bool firstAsks = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--first-asks-the-library") == 0) {
            firstAsks = true;
        }
    }
    rig = std::make_unique<Rig>();
    // The start-up steps' order: the library is set up, the catalog lists on its worker.
    calls::initCallsModule();
    rig->catalog = std::make_unique<calls::DeviceCatalog>();
    rig->catalog->start();
    if (!firstAsks) {
        while (!rig->catalog->isListed()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    }
    useListing(!firstAsks);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    base::setVideoCaptureProbe({});
    rig.reset();
    return 0;
}
