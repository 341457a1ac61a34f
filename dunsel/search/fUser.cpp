#include "fUser.h"

#include "AppError.h"
#include "Db.h"
#include "DesktopLists.h"
#include "ListHost.h"
#include "MainFrame.h"
#include "Money.h"
#include "RecordSet.h"
#include "Shared.h"

namespace tv::dunsel {

namespace {

fUser* g_instance = nullptr;

bool isEmptyValue(const QVariant& v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

void runCommand(const char* name)
{
    // The account and search windows are the main window's to open.
    if (MainFrame* main = MainFrame::instance())
        main->runCommand(QString::fromLatin1(name));
}

} // namespace

UserRowStatus userRowStatus(const QVariant& billing, const QVariant& balance)
{
    // The balance says how he stands: credit is paid ahead, 0 is due, a debt (or none) in arrears.
    std::optional<int> standing;
    if (!isEmptyValue(balance)) {
        const Money m = Db::readMoney(balance);
        standing = m > Money() ? 1 : m == Money() ? 0 : -1;
    }
    return UserRowStatus::of(!isEmptyValue(billing) && Db::readBool(billing), standing);
}

fUser* fUser::instance(bool create)
{
    if (!g_instance && create) {
        g_instance = new fUser;
        g_instance->load();
    }
    return g_instance;
}

fUser::fUser(QWidget* parent)
    : SubscriberListWindow(
          Edition{
              // Read afresh from the data file at every fill; the count made exact at once.
              .subscribers =
                  [this] {
                      auto rows = std::make_unique<RecordSet>(
                          RecordSet::openPaged(Db::required(Shared::cnn.get()), QStringLiteral("用户资料")));
                      if (rows->recordCount() > 0) {
                          rows->moveLast();
                          rows->moveFirst();
                      }
                      rows_ = std::move(rows);
                      return rows_.get();
                  },
              .reread = {},
              .rowStatus =
                  [](RecordSet& rs) {
                      return userRowStatus(rs.value(QStringLiteral("计费状态")), rs.value(QStringLiteral("当前余额")));
                  },
              // Only the billing state has words of its own here; other yes/no fields read 是/否.
              .cellWords = [] { return desktopListWords().viewer; },
              .setStatus = setListStatus,
              .openForms = [](int delta) { Shared::iOpenForms += delta; },
              .showChild =
                  [](QWidget* w) {
                      if (MainFrame* main = MainFrame::instance())
                          main->showChild(w, false);
                      else
                          w->show();
                  },
              .openFind = [] { runCommand("mnuQueryUser"); },
              .openNew = [] { runCommand("mnuNewUser"); },
              // The desktop sets no status texts while the window loads.
              .loadingText = {},
              .previewCaption = QStringLiteral("预览 &E"),
          },
          parent)
{
}

fUser::~fUser()
{
    if (g_instance == this)
        g_instance = nullptr;
}

} // namespace tv::dunsel
