#pragma once
// A box whose text reaches a statement, checked at the moment it is used (a search, a save): a text
// the shared check refuses is told to the clerk, naming the box by its label, and the box gets the
// focus with its text selected so it can be typed over.

#include "TvWidgetsExport.h"
#include "TypedText.h"

class QWidget;

namespace tv {

// The text of a line box, an editable list box or a text area.
TVWIDGETS_EXPORT QString boxText(const QWidget* box);

// True when the box takes its text; false after the refusal has been shown.
TVWIDGETS_EXPORT bool textTaken(QWidget* box, const QString& label, TextUse use = TextUse::Stored);
// The same, the box named by the label whose buddy it is.
TVWIDGETS_EXPORT bool textTaken(QWidget* box, TextUse use = TextUse::Stored);

// A text answered at a prompt that a button put (查找 and its like): true when taken; else the
// refusal is shown, naming the prompt by `label` (the button's caption), and false is returned.
TVWIDGETS_EXPORT bool answerTaken(const QString& label, const QString& text, TextUse use = TextUse::Condition);

} // namespace tv
