/*
 * Converts text between Unicode and GBK through iconv, measures it, and shortens names to a limit.
 * The two public converters share convert(), which reports failure through its flag. fitNames cuts
 * through cutTo and knows no unit of its own: the caller passes the measure, for instance
 * charCount or gbkBytes, so one routine serves limits in characters and in bytes.
 */
#include "Encoding.h"

#include <QSet>
#include <cerrno>
#include <iconv.h>

namespace tv::mirrel {

namespace {

QByteArray convert(const QByteArray& in, const char* to, const char* from, bool* ok)
{
    *ok = true;
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) {
        *ok = false;
        return {};
    }
    QByteArray out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1))
        *ok = false;
    iconv_close(cd);
    // dstLeft is what iconv left unused: a three-byte UTF-8 character gets a 28-byte buffer (3 * 4
    // + 16) and fills 2 bytes in GBK, so 28 - 26 = 2 remain.
    out.resize(out.size() - int(dstLeft));
    return out;
}

} // namespace

QByteArray toGbk(const QString& s)
{
    bool ok = false;
    QByteArray whole = convert(s.toUtf8(), "GBK", "UTF-8", &ok);
    if (ok)
        return whole;
    // Some character has no GBK form: convert one character at a time.
    QByteArray out;
    for (char32_t c : s.toUcs4()) {
        QByteArray one = convert(QString::fromUcs4(&c, 1).toUtf8(), "GBK", "UTF-8", &ok);
        out += ok ? one : QByteArray("?");
    }
    return out;
}

QString fromGbk(const QByteArray& b)
{
    bool ok = false;
    QByteArray utf8 = convert(b, "UTF-8", "GBK", &ok);
    return QString::fromUtf8(utf8);
}

int charCount(const QString& s) { return int(s.toUcs4().size()); }
int gbkBytes(const QString& s) { return int(toGbk(s).size()); }

namespace {

QString cutTo(const QString& s, int maxLen, const Measure& measure)
{
    QList<uint> chars = s.toUcs4();
    while (!chars.isEmpty()) {
        QString t = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), chars.size());
        if (measure(t) <= maxLen)
            return t;
        chars.removeLast();
    }
    return QString();
}

} // namespace

QStringList fitNames(const QStringList& names, int maxLen, const Measure& measure)
{
    QStringList out;
    QSet<QString> taken;
    for (const QString& n : names) {
        QString fitted = cutTo(n, maxLen, measure);
        if (taken.contains(fitted.toUpper())) {
            for (int k = 1;; ++k) {
                const QString tail = QStringLiteral("~%1").arg(k);
                // The tail's own length is taken off first. With a limit of 10 characters,
                // CustomerName1 gives "CustomerNa"; CustomerName2 clashes and is cut to 8, giving
                // "Customer~1".
                QString candidate = cutTo(n, maxLen - measure(tail), measure) + tail;
                if (!taken.contains(candidate.toUpper())) {
                    fitted = candidate;
                    break;
                }
            }
        }
        taken.insert(fitted.toUpper());
        out << fitted;
    }
    return out;
}

} // namespace tv::mirrel
