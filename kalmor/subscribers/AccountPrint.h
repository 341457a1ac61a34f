#pragma once
// The values of the account printouts, in the order their layouts take them.

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace tv::kalmor {

struct RegistrationFormInput {
    QString huHao, name, shenFenZheng, banHao, type;
    QDate installed;
    QString address, zhuJi, fenJi;
    QString zhuJiCZF, fenJiCZF, zhuJiWHF, fenJiWHF; // box texts, read by their leading number
    QDate end;
};

// The eleven values of the registration form (layout 1).
QVariantList registrationFormValues(const RegistrationFormInput& in);

} // namespace tv::kalmor
