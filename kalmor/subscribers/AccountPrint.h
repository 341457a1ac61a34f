#pragma once
// The values of the account printouts, in the order their layouts take them.

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace tv {

struct RegistrationFormInput {
    QString huHao, name, shenFenZheng, banHao, type;
    QDate installed;
    QString address, zhuJi, fenJi;
    QString zhuJiCZF, fenJiCZF, zhuJiWHF, fenJiWHF; // box texts, read by their leading number
    QDate end;
};

// The eleven values of the registration form (layout 1).
QVariantList registrationFormValues(const RegistrationFormInput& in);

// The six values of the move record (layout 2) for move number n: only pair n (any number other
// than 1 and 2 is the third) holds today's date and the address; every other value is "".
QVariantList moveRecordValues(int n, const QDate& today, const QVariant& address);

} // namespace tv
