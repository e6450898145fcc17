// SPDX-License-Identifier: GPL-3.0-or-later
#include "modUtil.h"

#include <QLocale>

namespace hf {

bool TableExists(const QStringList& tables, const QString& name) {
    return tables.contains(name, Qt::CaseInsensitive);
}

QString HoursText(double days) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // For example, 0.0625 days times 24 gives 1.5, shown as "1.50" or "1,50" depending on the
    // locale. Group separators are left out, so 1234.5 hours stays "1234.50".
    return locale.toString(days * 24.0, 'f', 2);
}

double HoursToTime(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    // The user's locale is tried first. A text it rejects is parsed again in the C locale, so
    // "1.5" with a decimal point is still read on a system that uses commas.
    double hours = QLocale().toDouble(t, &ok);
    if (!ok)
        hours = QLocale::c().toDouble(t, &ok);
    // For example, "1,5" parsed as 1.5 hours gives 0.0625 days. Text that neither locale reads
    // gives 0.
    return ok ? hours / 24.0 : 0.0;
}

QString CompleteDatabasePath(const QString& location) {
    if (location.isEmpty() || location.contains(QLatin1String("ODBC;"), Qt::CaseInsensitive)
        || location.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
        return location;
    const QLatin1String file("Horaflux.mdb");
    // For example, "/data" and "/data/" both become "/data/Horaflux.mdb", while "x.MDB" is
    // returned unchanged.
    return location.endsWith(QLatin1Char('/')) ? location + file : location + QLatin1Char('/') + file;
}

QString ProjectKey(const QString& projectId) {
    QString key = QStringLiteral("x0");
    // Codes beyond two digits are marked, or "\u0123" + "E" and "\x12" + "\u03E" would
    // share a key.
    for (QChar c : projectId) {
        // A code up to 0xFF gives two characters, padded with a blank: 'A' (0x41) gives "41" and a
        // code of 0xA gives " A", so "AB" becomes "x04142". A code of 0x100 gives "u0100".
        if (c.unicode() > 0xFF)
            key += QLatin1Char('u') + QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        else
            key += QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char(' '));
    }
    return key;
}

} // namespace hf
