#include "AccountPrint.h"

#include "Money.h"

namespace tv {

QVariantList registrationFormValues(const RegistrationFormInput& in)
{
    const Money install = Money::fromText(in.zhuJiCZF) + Money::fromText(in.fenJiCZF);
    const Money upkeep = Money::fromText(in.zhuJiWHF) + Money::fromText(in.fenJiWHF);
    return {in.huHao,
            in.name,
            in.shenFenZheng,
            in.banHao,
            in.type,
            in.installed,
            in.address,
            QStringLiteral("主机数:") + in.zhuJi + QStringLiteral("分机数:") + in.fenJi,
            install.toDouble(),
            upkeep.toDouble(),
            in.end};
}

QVariantList moveRecordValues(int n, const QDate& today, const QVariant& address)
{
    QVariantList v(6, QVariant(QString()));
    const int pair = (n == 1 || n == 2) ? n : 3;
    v[(pair - 1) * 2] = today;
    v[(pair - 1) * 2 + 1] = address;
    return v;
}

} // namespace tv
