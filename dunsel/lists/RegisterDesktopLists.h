#pragma once
// What the desktop main window takes from the list pieces.
//
//   registerDesktopLists(main)   once, after the main window is made: installs the desktop words
//                                and viewer behaviour and registers the commands
//                                  "mnuUserFind"    自定义查询: the saved-queries window fQuery
//                                  "mnuToolsFanWei" 检索字段范围: the vacant-number finder over 有线编号
//   closeQueryWindows()          before the data file is closed and reopened (repair, restore,
//                                compaction) or the program closes its data: closes the
//                                saved-queries window with the query builder it opened, a column
//                                chooser left open, and unloads the list viewer, which read their
//                                rows through the old connection.
//
// The windows work on the data file's connection that `dataFile` returns when they are opened
// (by default the shared connection Shared::cnn). The query library is loaded from the program
// folder when the clerk first creates a query.

#include "VacantNumbers.h"

#include <functional>

namespace tv {

class Db;
class MainFrame;

void registerDesktopLists(MainFrame& main, std::function<Db*()> dataFile = {});
void closeQueryWindows();

namespace dunsel {
// The desktop finder's numbers in use: 有线编号 of 用户资料 on the data file.
UsedNumbersCollector cableNumbersInUse(std::function<Db*()> dataFile);
} // namespace dunsel

} // namespace tv
