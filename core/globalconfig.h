#pragma once

#include "core/appsettings.h"
#include "core/callsconfig.h"
#include "core/currentauthkey.h"
#include "core/dcendpoints.h"
#include "core/feature.h"
#include "core/serverconfig.h"
#include "core/turnconfig.h"
#include "core/windowgeometry.h"

#include <QString>

// The process-wide configuration records. Accessors return references and setters copy; all of
// them belong to the GUI thread, except the values published for other threads below.
namespace cvd::config {

const ServerConfig& serverConfig();
void setServerConfig(const ServerConfig& config);
// The server configuration's maxPacketLength, readable from any thread.
qint32 publishedMaxPacketLength();

AppSettings& appSettings();
void setAppSettings(const AppSettings& settings);

CurrentAuthKey& currentAuthKey();

quint8 environment();

const DcEndpoints& dcEndpoints();
void setDcEndpoints(const DcEndpoints& endpoints);
const ServerAddress& currentDcEndpoint();
void setCurrentDcEndpoint(const ServerAddress& endpoint);

CallsConfig& callsConfig();
void setCallsConfig(const CallsConfig& config);

quint8 uiScaleIndex();
void setUiScaleIndex(quint8 index);
float devicePixelRatio();
void setDevicePixelRatio(float ratio);
qint32 integerDevicePixelRatio();
void setIntegerDevicePixelRatio(qint32 ratio);
bool isHiDpiDisplay();
void setHiDpiDisplay(bool hiDpi);

const QString& installFolder();
void setInstallFolder(const QString& folder);
QString binFolder();
const QString& appDataPath();
void setAppDataPath(const QString& path);
// The program's temporary files ("tmp" inside the data folder); empty while the data folder is
// unset, relative or the root, so a removal of it never reaches a folder of the system.
QString appTempPath();

quint8 appStopReason();
void setAppStopReason(quint8 reason);
quint8 previousStopReason();
void setPreviousStopReason(quint8 reason);
qint32 savedMessageIdCounter();
void setSavedMessageIdCounter(qint32 counter);
qint32 passcodeFailedAttempts();
void setPasscodeFailedAttempts(qint32 attempts);

const WindowGeometry& mainWindowGeometry();
void setMainWindowGeometry(const WindowGeometry& geometry);
float mainSplitterRatio();
void setMainSplitterRatio(float ratio);

const QString& lastOpenFolder();
void setLastOpenFolder(const QString& folder);
const QString& lastSaveFolder();
void setLastSaveFolder(const QString& folder);
const QString& lastLoginPhone();
void setLastLoginPhone(const QString& phone);

const TurnConfig& customTurnServer();
void setCustomTurnServer(const TurnConfig& server);

const QString& medicalPanelToken();
void setMedicalPanelToken(const QString& token);

void setReactionsEnabled(bool enabled);
bool isAutoConferencesMode();
bool allowSecondInstance();

// Whether a fixed feature switch of the build is on.
bool hasFeature(Feature feature);

// Puts every record back to its start-up value; called once before the settings load.
void resetGlobalConfig();

} // namespace cvd::config
