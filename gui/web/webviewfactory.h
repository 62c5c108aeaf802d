#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QWidget;

namespace cvd::gui {

class WebView;

// Makes the embedded web views, each a HelperWebView on a web helper process of its own.
class WebViewFactory
{
public:
    // Null when the helper is missing, which each call looks for again; the reason logged once.
    static WebView* create(QWidget* parent);
    // The helper's file where a program's modules are (ProgramModule), empty when there is none.
    static QString helperPath();
    // What the helper starts with: the base with the engine's sandbox switched off for root (it
    // ends the process otherwise) and the pinned keys that are whole base64 SHA-256 digests,
    // which the engine then takes before any check of its own.
    static QProcessEnvironment helperEnvironment(QProcessEnvironment base, const QStringList& pinnedKeys,
                                                 bool root);
};

} // namespace cvd::gui
