#pragma once
// The main window's own commands of administration and display, registered by menu item name:
// mnuCZY, mnuChangId, mnuChangeCZY, mnuSysOption, mnuLogView, mnuDelet, mnuDataIn, the subscriber
// filters mnuNoStop, mnuStopCalc, mnuUserY, mnuUserW, mnuUserT, the statistics mnuUserTongJI, the
// help commands mnuTopic, mnuHlpSerch and the about box mnuAbout.

#include "AdminCommands.h"
#include "AdminQueries.h"
#include "OldDataImport.h"

namespace tv::kalmor {

class fMain;

void registerAdminCommands(fMain& main);

// The commands, callable on their own (tests, the toolbar through the main window).
void showSubscriberFilter(SubscriberFilter filter);
void showSubscriberStatistics();
void openOperators();
void changeOperator();
void openSettings();
void openAbout();
// Imports one table of the older system's data file chosen by the clerk, in one transaction,
// asks before keeping it and then closes the main window so the program restarts on the new data.
void importOldData(OldTable table);

} // namespace tv::kalmor
