#include "core/callsconfig.h"

#include "core/applog.h"
#include "core/logcategories.h"

namespace cvd::config {

namespace {

bool lookUp(const QMap<QString, bool>& map, const QString& name, const char* what)
{
    const auto it = map.constFind(name);
    if (it == map.cend()) {
        log(logcat::CallsConfig, LogLevel::Error, 0, what, name);
        return false;
    }
    return it.value();
}

void change(QMap<QString, bool>& map, const QString& name, bool value, const char* what)
{
    const auto it = map.find(name);
    if (it == map.end()) {
        log(logcat::CallsConfig, LogLevel::Error, 0, what, name);
        return;
    }
    it.value() = value;
}

} // namespace

CallsConfig::CallsConfig()
{
    static const QMap<QString, bool> defaultFeatures = {
        {QStringLiteral("continualIceGathering"), true},
        {QStringLiteral("echoCancellation"), true},
        {QStringLiteral("googEchoCancellation"), true},
        {QStringLiteral("extendedFilterEchoCancellation"), true},
        {QStringLiteral("daEchoCancellation"), true},
        {QStringLiteral("autoGainControl"), true},
        {QStringLiteral("noiseSuppression"), true},
        {QStringLiteral("intelligibilityEnhancer"), true},
        {QStringLiteral("levelControl"), true},
        {QStringLiteral("highpassFilter"), true},
        {QStringLiteral("audioMirroring"), true},
        {QStringLiteral("noiseReduction"), true},
        {QStringLiteral("enableEncryptedRtpHeader"), false},
        {QStringLiteral("enableGCMCryptoSuitesForSrtp"), true},
        {QStringLiteral("sdpRemoveExperimentalExtensions"), true},
        {QStringLiteral("sdpOfferAddRtpHdrextEncrypt"), true},
        {QStringLiteral("desktopPeerVP9CodecPreference"), false},
        {QStringLiteral("screencastMouseCursorCapturing"), true},
        {QStringLiteral("videoStatsVisible"), false},
    };
    static const QMap<QString, bool> defaultCandidateTypes = {
        {QStringLiteral("host"), true},
        {QStringLiteral("srflx"), true},
        {QStringLiteral("prflx"), true},
        {QStringLiteral("relay"), true},
    };
    m_features = defaultFeatures;
    m_iceCandidateTypes = defaultCandidateTypes;
}

bool CallsConfig::getFeature(const QString& name) const
{
    return lookUp(m_features, name, "getFeature() unknown feature =>");
}

void CallsConfig::setFeature(const QString& name, bool value)
{
    change(m_features, name, value, "setFeature() unknown feature =>");
}

void CallsConfig::mergeFeatures(const QMap<QString, bool>& features)
{
    for (auto it = features.cbegin(); it != features.cend(); ++it) {
        m_features.insert(it.key(), it.value());
    }
}

bool CallsConfig::isIceCandidateEnabled(const QString& type) const
{
    return lookUp(m_iceCandidateTypes, type, "isIceCandidateEnabled() unknown type =>");
}

void CallsConfig::setIceCandidateEnabled(const QString& type, bool value)
{
    change(m_iceCandidateTypes, type, value, "setIceCandidateEnabled() unknown type =>");
}

} // namespace cvd::config
