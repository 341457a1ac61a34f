/*
 * Runs the subscriber list window over the register held in subscriberEnv() and keeps one instance
 * of it. The constructor hands the base window a set of callbacks; those for the register and the
 * two openers look up their target when called, so openers set later still take effect. Each row's
 * fields pass through userRowStatus, which joins connection and end date into one status.
 */
#include "fUser.h"

#include "AppError.h"
#include "Clock.h"
#include "Db.h"
#include "RecordSet.h"
#include "SubscriberEnv.h"

namespace tv::kalmor {

namespace {

fUser* g_instance = nullptr;
std::function<void()> g_openFind;
std::function<void()> g_openNew;

} // namespace

UserRowStatus userRowStatus(const QVariant& connected, const QDate& endDate, const QDate& today)
{
    // A missing column arrives as an invalid value and an empty cell as null; both count as
    // suspended without reaching readBool.
    const bool on = connected.isValid() && !connected.isNull() && Db::readBool(connected);
    // The paid-up date says how he stands: later than today is paid ahead, today is due.
    std::optional<int> standing;
    // If today is 15 June, the 16th gives 1, the 15th 0 and the 14th -1.
    if (endDate.isValid())
        standing = endDate > today ? 1 : endDate == today ? 0 : -1;
    return UserRowStatus::of(on, standing);
}

void fUser::setOpeners(std::function<void()> openFind, std::function<void()> openNew)
{
    g_openFind = std::move(openFind);
    g_openNew = std::move(openNew);
}

fUser::fUser(QWidget* parent)
    : SubscriberListWindow(
          Edition{
              // The shared register itself, not a copy.
              .subscribers = [] { return subscriberEnv().rsUsers; },
              // Other windows that use the register find it reopened at its first row.
              .reread =
                  [] {
                      // Assigning into the existing object keeps its address, so pointers to the
                      // register stay valid.
                      SubscriberEnv& e = subscriberEnv();
                      if (!e.rsUsers || !e.cnn)
                          throw AppError(ErrNo::Generic, QStringLiteral("数据库未打开"));
                      *e.rsUsers = RecordSet::openPaged(*e.cnn, QStringLiteral("用户资料"));
                  },
              .rowStatus =
                  [](RecordSet& rs) {
                      const QString connected = QStringLiteral("接通状态"), end = QStringLiteral("终止日期");
                      return userRowStatus(rs.hasField(connected) ? rs.value(connected) : QVariant(),
                                           rs.hasField(end) ? rs.date(end) : QDate(), Clock::today());
                  },
              .cellWords = [] { return editionWords().viewer; },
              .setStatus = envStatus,
              .openForms = envOpenForms,
              .showChild = envShowChild,
              .openFind = [] { if (g_openFind) g_openFind(); },
              .openNew = [] { if (g_openNew) g_openNew(); },
              .loadingText = QStringLiteral("正在加载数据,请稍候...."),
          },
          parent)
{
}

fUser::~fUser()
{
    if (g_instance == this)
        g_instance = nullptr;
}

fUser* fUser::instance(bool create)
{
    if (!g_instance && create) {
        // Stored before load(), so a call to instance() during loading finds this window.
        g_instance = new fUser;
        g_instance->load();
    }
    return g_instance;
}

} // namespace tv::kalmor
