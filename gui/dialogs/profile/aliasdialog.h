#pragma once

#include "gui/widgets/contextdialog.h"

#include <functional>

namespace cvd {
class AliasChecker;
}

namespace cvd::gui {

class LineInput;

// A dialog that edits one alias with a live check of its availability, shown under the input.
// A check the server did not answer is shown and asked again by "Save"; a refused change keeps
// the dialog open. The subclass says whether there is a change to send and sends it.
class AliasDialog : public ContextDialog
{
    Q_OBJECT

public:
    LineInput* aliasInput() const { return m_input; }
    AliasChecker* checker() const { return m_checker; }

    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;
    void paintContent(QPainter& painter) override;

protected:
    using MakeChecker = std::function<AliasChecker*(QObject* parent)>;
    using MakeInput = std::function<LineInput*(QWidget* parent)>;

    AliasDialog(const QString& title, int width, const QString& currentAlias, const MakeChecker& makeChecker,
                const MakeInput& makeInput);

    // False when "Save" has nothing to send and closes the dialog.
    virtual bool hasChange(const QString& alias) const = 0;
    // Sends the checked alias; done tells whether the server took it.
    virtual void send(const QString& alias, std::function<void(bool)> done) = 0;

private:
    AliasChecker* m_checker;
    LineInput* m_input;
};

} // namespace cvd::gui
