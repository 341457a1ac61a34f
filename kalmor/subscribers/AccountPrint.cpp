/*
 * Turns the texts of a registration form into the positional value list its print layout takes,
 * with main and extension amounts merged into one installation and one upkeep figure.
 */
#include "AccountPrint.h"

#include "Money.h"

namespace tv::kalmor {

QVariantList registrationFormValues(const RegistrationFormInput& in)
{
    // The parts are added as Money and converted to double only once, for the layout.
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

} // namespace tv::kalmor
