#pragma once
// A box whose text reaches a statement, checked at the moment it is used (a search, a save): a text
// the shared check refuses is told to the clerk, naming the box by its label, and the box gets the
// focus with its text selected so it can be typed over.

#include "TvBaseExport.h"
#include "TypedText.h"

class QWidget;

namespace tv {

// The text of a line box, an editable list box or a text area.
TVBASE_EXPORT QString boxText(const QWidget* box);

// True when the box takes its text; false after the refusal has been shown.
TVBASE_EXPORT bool textTaken(QWidget* box, const QString& label, TextUse use = TextUse::Stored);
// The same, the box named by the label whose buddy it is.
TVBASE_EXPORT bool textTaken(QWidget* box, TextUse use = TextUse::Stored);

} // namespace tv
