/*
 * Holds the process's configuration in one Records object in memory and hands it out through free
 * functions. Getters that return a reference point into that object, so a later setter shows
 * through a reference kept earlier. Nothing here takes a lock; other threads get only
 * maxPacketLength, which setServerConfig copies into an atomic. Apart from that copy the record
 * setters just assign: no range check, no saving, no notice to others. hasFeature combines
 * overrides, fixed switches, deployment settings and a record into one answer.
 */
#include "core/globalconfig.h"

#include "core/deploymentsettings.h"
#include "core/featureoverride.h"

#include <QDir>
#include <QMap>

#include <atomic>

namespace cvd::config {

namespace {

// The initial values are what the getters return until a setter runs. A new field is not reset by
// itself: resetGlobalConfig names its fields one by one.
struct Records
{
    ServerConfig serverConfig;
    AppSettings appSettings;
    CurrentAuthKey currentAuthKey;
    quint8 environment = 0;
    DcEndpoints dcEndpoints;
    ServerAddress currentDcEndpoint;
    CallsConfig callsConfig;
    quint8 uiScaleIndex = 1;
    float devicePixelRatio = 1.0f;
    qint32 integerDevicePixelRatio = 1;
    bool isHiDpiDisplay = false;
    QString installFolder;
    QString appDataPath;
    quint8 appStopReason = 0;
    quint8 previousStopReason = 0;
    qint32 savedMessageIdCounter = 0;
    qint32 passcodeFailedAttempts = 0;
    WindowGeometry mainWindowGeometry;
    float mainSplitterRatio = 0.35f;
    QString lastOpenFolder;
    QString lastSaveFolder;
    QString lastLoginPhone;
    TurnConfig customTurnServer;
    QString medicalPanelToken;
    bool reactionsEnabled = false;
    // Holds only forced switches; an absent key means the build's own setting, while a stored
    // false forces the switch off.
    QMap<Feature, bool> featureOverrides;
};

// Built on the first call, which lets code that runs before main use the getters. The object stays
// at one address, so references into it outlive any setter call.
Records& records()
{
    static Records r;
    return r;
}

// Connection threads read it while the GUI thread replaces the server configuration.
std::atomic<qint32> maxPacketLength{ServerConfig().maxPacketLength};

} // namespace

const ServerConfig& serverConfig()
{
    return records().serverConfig;
}

// The record and the atomic must change together, so replace the configuration through here; a
// connection thread would otherwise keep the old limit.
void setServerConfig(const ServerConfig& config)
{
    records().serverConfig = config;
    maxPacketLength.store(config.maxPacketLength, std::memory_order_release);
}

// Until the first setServerConfig this is the default of ServerConfig. The acquire pairs with the
// release there.
qint32 publishedMaxPacketLength()
{
    return maxPacketLength.load(std::memory_order_acquire);
}

// Returns a mutable reference: a write through it changes the record at once, without
// setAppSettings.
AppSettings& appSettings()
{
    return records().appSettings;
}

void setAppSettings(const AppSettings& settings)
{
    records().appSettings = settings;
}

// There is no setter; the key is changed through this reference.
CurrentAuthKey& currentAuthKey()
{
    return records().currentAuthKey;
}

quint8 environment()
{
    return records().environment;
}

const DcEndpoints& dcEndpoints()
{
    return records().dcEndpoints;
}

void setDcEndpoints(const DcEndpoints& endpoints)
{
    records().dcEndpoints = endpoints;
}

const ServerAddress& currentDcEndpoint()
{
    return records().currentDcEndpoint;
}

void setCurrentDcEndpoint(const ServerAddress& endpoint)
{
    records().currentDcEndpoint = endpoint;
}

CallsConfig& callsConfig()
{
    return records().callsConfig;
}

void setCallsConfig(const CallsConfig& config)
{
    records().callsConfig = config;
}

quint8 uiScaleIndex()
{
    return records().uiScaleIndex;
}

void setUiScaleIndex(quint8 index)
{
    records().uiScaleIndex = index;
}

float devicePixelRatio()
{
    return records().devicePixelRatio;
}

// Leaves integerDevicePixelRatio and isHiDpiDisplay as they are; a caller that wants them to
// follow sets them too.
void setDevicePixelRatio(float ratio)
{
    records().devicePixelRatio = ratio;
}

qint32 integerDevicePixelRatio()
{
    return records().integerDevicePixelRatio;
}

void setIntegerDevicePixelRatio(qint32 ratio)
{
    records().integerDevicePixelRatio = ratio;
}

bool isHiDpiDisplay()
{
    return records().isHiDpiDisplay;
}

void setHiDpiDisplay(bool hiDpi)
{
    records().isHiDpiDisplay = hiDpi;
}

const QString& installFolder()
{
    return records().installFolder;
}

void setInstallFolder(const QString& folder)
{
    records().installFolder = folder;
}

QString binFolder()
{
    return records().installFolder + QDir::separator() + QLatin1String("bin");
}

const QString& appDataPath()
{
    return records().appDataPath;
}

void setAppDataPath(const QString& path)
{
    records().appDataPath = path;
}

// "/home/u/data" gives "/home/u/data/tmp"; "", "data" and "/" give an empty string, which callers
// must test for before using the result as a folder.
QString appTempPath()
{
    const QString& data = records().appDataPath;
    if (data.isEmpty() || QDir::isRelativePath(data) || QDir(data).isRoot()) {
        return {};
    }
    return QDir(data).filePath(QStringLiteral("tmp"));
}

quint8 appStopReason()
{
    return records().appStopReason;
}

void setAppStopReason(quint8 reason)
{
    records().appStopReason = reason;
}

quint8 previousStopReason()
{
    return records().previousStopReason;
}

void setPreviousStopReason(quint8 reason)
{
    records().previousStopReason = reason;
}

qint32 savedMessageIdCounter()
{
    return records().savedMessageIdCounter;
}

void setSavedMessageIdCounter(qint32 counter)
{
    records().savedMessageIdCounter = counter;
}

qint32 passcodeFailedAttempts()
{
    return records().passcodeFailedAttempts;
}

void setPasscodeFailedAttempts(qint32 attempts)
{
    records().passcodeFailedAttempts = attempts;
}

const WindowGeometry& mainWindowGeometry()
{
    return records().mainWindowGeometry;
}

void setMainWindowGeometry(const WindowGeometry& geometry)
{
    records().mainWindowGeometry = geometry;
}

float mainSplitterRatio()
{
    return records().mainSplitterRatio;
}

void setMainSplitterRatio(float ratio)
{
    records().mainSplitterRatio = ratio;
}

const QString& lastOpenFolder()
{
    return records().lastOpenFolder;
}

void setLastOpenFolder(const QString& folder)
{
    records().lastOpenFolder = folder;
}

const QString& lastSaveFolder()
{
    return records().lastSaveFolder;
}

void setLastSaveFolder(const QString& folder)
{
    records().lastSaveFolder = folder;
}

const QString& lastLoginPhone()
{
    return records().lastLoginPhone;
}

void setLastLoginPhone(const QString& phone)
{
    records().lastLoginPhone = phone;
}

const TurnConfig& customTurnServer()
{
    return records().customTurnServer;
}

void setCustomTurnServer(const TurnConfig& server)
{
    records().customTurnServer = server;
}

const QString& medicalPanelToken()
{
    return records().medicalPanelToken;
}

void setMedicalPanelToken(const QString& token)
{
    records().medicalPanelToken = token;
}

// Read back through hasFeature(Feature::Reactions), where an override goes first.
void setReactionsEnabled(bool enabled)
{
    records().reactionsEnabled = enabled;
}

bool isAutoConferencesMode()
{
    return false;
}

bool allowSecondInstance()
{
    return false;
}

void overrideFeature(Feature feature, std::optional<bool> on)
{
    if (on.has_value()) {
        records().featureOverrides.insert(feature, *on);
    } else {
        records().featureOverrides.remove(feature);
    }
}

bool hasFeature(Feature feature)
{
    // An override beats all the rules below, also with the value false. constFind and cend don't
    // detach the map.
    if (const auto forced = records().featureOverrides.constFind(feature);
        forced != records().featureOverrides.cend()) {
        return *forced;
    }
    switch (feature) {
    case Feature::PublicContacts:
    case Feature::ChannelTabs:
    case Feature::BusinessProfiles:
    case Feature::ScheduledCalls:
    case Feature::Broadcasts:
    case Feature::Meetings:
    case Feature::CallRecording:
        return true;
    // Asked anew on each call, so the answer follows the current deployment settings: on with a
    // provider, off with an empty one.
    case Feature::OAuthSignIn:
        return !DeploymentSettings::current().oauthProvider.isEmpty();
    case Feature::Reactions:
        return records().reactionsEnabled;
    // Switches not named above are off, HomeScreen for example, and so is a new enumerator until
    // it gets a case.
    default:
        return false;
    }
}

void resetGlobalConfig()
{
    Records& r = records();
    r.featureOverrides.clear();
    r.environment = 0;
    r.dcEndpoints.clear();
    r.devicePixelRatio = 1.0f;
    r.uiScaleIndex = 1;
    r.isHiDpiDisplay = false;
    r.integerDevicePixelRatio = 1;
    r.installFolder.clear();
    r.appDataPath.clear();
    r.mainWindowGeometry = WindowGeometry();
    r.appStopReason = 0;
    r.savedMessageIdCounter = 0;
    r.lastLoginPhone.clear();
    r.appSettings = AppSettings();
    // Goes through the setter so that the published maxPacketLength returns to its default as
    // well.
    setServerConfig(ServerConfig());
    r.callsConfig = CallsConfig();
}

} // namespace cvd::config
