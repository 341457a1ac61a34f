#include "SubscriberEnv.h"

#include "AppError.h"
#include "Db.h"
#include "PickListWindows.h"
#include "RecordSet.h"
#include "fNewUser.h"

#include <QWidget>

namespace tv::kalmor {

namespace {

// The server's region and installer windows: they work on the subscriber windows' connection,
// the account window reads the regions afresh, and the installer list is read once per run.
class ServerPickLists final : public PickListEdition {
public:
    Db* database() override { return subscriberEnv().cnn; }
    void openForms(int delta) override { envOpenForms(delta); }
    void regionsChanged() override
    {
        // The other windows fill their region lists from the shared recordset when they load.
        if (RecordSet* rs = subscriberEnv().rsAreas) {
            try {
                rs->requery();
            } catch (...) {
                // the shared regions keep the rows they held; the account window reads the
                // regions afresh before it fills its list
            }
        }
    }
    void regionsUnloaded() override
    {
        // The account window's lists were filled from the old regions: it is loaded afresh next
        // time. (An account window that is adding or editing refuses, with its own message, and
        // stays.)
        if (fNewUser* w = fNewUser::instance(false))
            w->closeWindow();
    }
    bool keepsInstallerList() const override { return true; }
};

} // namespace

SubscriberEnv& subscriberEnv()
{
    static SubscriberEnv e;
    // Every server window reaches the pick lists through this environment first.
    static const bool installed = (setPickListEdition(std::make_shared<ServerPickLists>()), true);
    (void)installed;
    return e;
}

bool envCheckRight(const QString& right)
{
    auto& e = subscriberEnv();
    return e.checkRight ? e.checkRight(right) : false;
}

void envStatus(const QString& text)
{
    if (subscriberEnv().setStatus)
        subscriberEnv().setStatus(text);
}

void envOpenForms(int delta)
{
    if (subscriberEnv().openForms)
        subscriberEnv().openForms(delta);
}

void envShowChild(QWidget* w)
{
    if (subscriberEnv().showChild)
        subscriberEnv().showChild(w);
    else
        w->show();
}

UsedNumbersCollector plateNumbersInUse()
{
    return [](VacantNumbers& numbers) {
        numbers.DoAddTabledField(Db::required(subscriberEnv().cnn), QStringLiteral("用户资料"), QStringLiteral("有线牌号"));
    };
}

} // namespace tv::kalmor
