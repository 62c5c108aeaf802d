#pragma once

#include <QString>

class QPainter;
class QWidget;

namespace cvd::gui {

class LineInput;

// The "Public Link" field of the creation dialogs: the organization's link base as a fixed
// prefix, letters, digits and underscores up to the server's longest alias.
LineInput* makeAliasInput(QWidget* parent, qint32 organizationId);
// The word under an alias field for the checker's state, also the field's accessible description;
// empty while checking and for an empty or unchanged alias.
QString aliasStatusText(qint32 state);
// Draws that word left-aligned under the field, green for an available alias, red otherwise.
void paintAliasStatus(QPainter& painter, qint32 state, const QWidget* field);

} // namespace cvd::gui
