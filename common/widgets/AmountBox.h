#pragma once
// A money box read at the moment its amount is used (a press of 收费, 确定, a save): a text the
// shared reader refuses is told to the clerk, naming the box by its label, and the box gets the
// focus with its text selected so it can be typed over.

#include "TypedAmount.h"
#include "TvWidgetsExport.h"

#include <optional>

class QLineEdit;
class QWidget;

namespace tv {

enum class EmptyAmount { IsZero, Refused };

// The amount of the box, or nullopt after the refusal has been shown.
TVWIDGETS_EXPORT std::optional<Money> takeAmount(QLineEdit* box, const QString& label,
                                              EmptyAmount empty = EmptyAmount::IsZero);
// The same, the box named by the label whose buddy it is.
TVWIDGETS_EXPORT std::optional<Money> takeAmount(QLineEdit* box, EmptyAmount empty = EmptyAmount::IsZero);

// The text of the label whose buddy the box is (in the box's window); empty when none is.
TVWIDGETS_EXPORT QString labelOf(const QWidget* box);

} // namespace tv
