#pragma once
// What both payment windows say when the store refused a payment because the subscriber is not
// as the window loaded him.

#include <QString>

namespace tv {

// Another desk changed `what` of subscriber `no` since he was loaded.
inline QString changedElsewhere(const QString& no, const QString& what)
{
    return QStringLiteral("已有另外的用户更改了'") + no + QStringLiteral("'的") + what + QStringLiteral("! ");
}

// No subscriber `no` in the file.
inline QString notFound(const QString& no)
{
    return QStringLiteral("没有找到'") + no + u'\'';
}

} // namespace tv
