// SPDX-License-Identifier: GPL-3.0-or-later
#include "modSPrintF.h"

#include <QLocale>
#include <cmath>

namespace hf {
namespace {

// Turns the template's escapes into characters; only literal runs pass through here, never
// formatted arguments.
QString unescape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // A lone backslash at the very end is dropped.
        if (++i >= text.size())
            break;
        switch (text.at(i).unicode()) {
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case '\\': out += QLatin1Char('\\'); break;
        default: out += text.at(i); break;  // the backslash is dropped
        }
    }
    return out;
}

// Counts conversions the same way FormatText scans them: "%%" counts none and any other "%" counts
// one, so "100%% of %d" gives 1.
qsizetype countConversions(const QString& t) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t.at(i) != QLatin1Char('%'))
            continue;
        if (i + 1 < t.size() && t.at(i + 1) == QLatin1Char('%'))
            ++i;
        else
            ++count;
    }
    return count;
}

// A precision of -1 means none was given, and a width of 0 means no field.
struct Spec {
    bool left = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    QChar type;
};

// Tries QVariant's own conversion first, then the current locale's parse of the trimmed text, so
// "1,5" passes where the separator is a comma; anything else raises 13.
double toNumber(const QVariant& v) {
    bool ok = false;
    double d = v.toDouble(&ok);
    if (!ok) {
        d = QLocale().toDouble(v.toString().trimmed(), &ok);
        if (!ok)
            throw FormatTextError(13, QStringLiteral("Type mismatch"));
    }
    return d;
}

// For example, 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2.
qint64 toInteger(const QVariant& v) {
    return static_cast<qint64>(std::nearbyint(toNumber(v)));  // rounds half to even
}

QString formatValue(const Spec& s, const QVariant& arg) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const char type = char(s.type.toLower().toLatin1());
    const bool upper = s.type.isUpper();
    QString sign, body;
    switch (type) {
    // Both 's' and 'S' return the argument's text as it stands, with no case change or cutting.
    case 's':
        return arg.toString();
    case 'd':
    case 'i':
    case 'u': {
        qint64 v = toInteger(arg);
        // A negative value is read as its low 32 bits, so -1 prints as 4294967295.
        if (type == 'u' && v < 0)
            v = qint64(quint32(v));
        body = QString::number(v < 0 ? -v : v);
        if (v < 0)
            sign = QStringLiteral("-");
        // The precision is a minimum digit count: %.3d of -7 gives "-007", with the sign put in
        // front of the padded digits.
        if (s.precision > 0)
            body = body.rightJustified(s.precision, QLatin1Char('0'));
        break;
    }
    case 'x': {
        const qint64 v = toInteger(arg);
        // Hex has no sign: -1 prints as ffffffff, or FFFFFFFF for X.
        body = QString::number(v < 0 ? quint64(quint32(v)) : quint64(v), 16);
        if (s.precision > 0)
            body = body.rightJustified(s.precision, QLatin1Char('0'));
        break;
    }
    default: {  // f e g
        const double v = toNumber(arg);
        int precision = s.precision < 0 ? 6 : s.precision;
        // For 'g', a precision of 0 is taken as 1.
        if (type == 'g' && precision == 0)
            precision = 1;
        // The magnitude and the sign are formatted apart, so -0.0 prints without a minus.
        body = locale.toString(std::fabs(v), type, precision);
        if (std::signbit(v) && v != 0.0)
            sign = QStringLiteral("-");
        break;
    }
    }
    // Uppercase types give an uppercase body, such as the exponent letter of %E or the digits of
    // %X.
    if (upper)
        body = body.toUpper();
    else
        body = body.toLower();
    return sign + body;
}

QString fit(const Spec& s, const QString& value) {
    // The field is the wider of width and precision.
    const int field = std::max(s.width, s.precision);
    // Only an explicit width overflows: with %5d, 123456 becomes "#####", while without a width a
    // long value passes unchanged.
    if (s.width > 0 && value.size() > field)
        return QString(field, QLatin1Char('#'));
    if (value.size() >= field)
        return value;
    const qsizetype pad = field - value.size();
    // Left-justifying takes precedence over zero padding.
    if (s.left)
        return value + QString(pad, QLatin1Char(' '));
    const bool numeric = s.type.toLower() != QLatin1Char('s');
    if (s.zero && numeric) {
        // The zeros go after a leading minus, so %05d of -42 gives "-0042".
        const qsizetype at = value.startsWith(QLatin1Char('-')) ? 1 : 0;
        return value.left(at) + QString(pad, QLatin1Char('0')) + value.mid(at);
    }
    return QString(pad, QLatin1Char(' ')) + value;
}

} // namespace

QString FormatText(const QString& t, const QVariantList& args) {
    // The count is checked before any output, so a mismatch raises 450 and nothing is formatted.
    const qsizetype expected = countConversions(t);
    if (expected != args.size())
        throw FormatTextError(450, QStringLiteral("Mismatch of parameters for string ") + t
                                       + QStringLiteral(".  Expected ") + QString::number(args.size())
                                       + QStringLiteral(" but received ") + QString::number(expected)
                                       + QStringLiteral("."));
    const auto invalid = [&t] { return FormatTextError(93, QStringLiteral("Invalid % format in <") + t + QLatin1Char('>')); };

    // literal collects the text between conversions so that it is unescaped apart from the
    // arguments.
    QString out, literal;
    qsizetype argIndex = 0;
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = t.at(i);
        if (c != QLatin1Char('%')) {
            literal += c;
            ++i;
            continue;
        }
        if (i + 1 < n && t.at(i + 1) == QLatin1Char('%')) {
            literal += QLatin1Char('%');
            i += 2;
            continue;
        }
        out += unescape(literal);
        literal.clear();

        Spec s;
        qsizetype j = i + 1;
        // '+', ' ' and '#' are accepted and ignored; a '0' here is a flag, so "%05d" means the
        // zero flag with a width of 5.
        for (; j < n; ++j) {
            const QChar f = t.at(j);
            if (f == QLatin1Char('-')) s.left = true;
            else if (f == QLatin1Char('0')) s.zero = true;
            else if (f != QLatin1Char('+') && f != QLatin1Char(' ') && f != QLatin1Char('#')) break;
        }
        for (; j < n && t.at(j).isDigit(); ++j)
            s.width = s.width * 10 + t.at(j).digitValue();
        // A dot with no digits gives a precision of 0.
        if (j < n && t.at(j) == QLatin1Char('.')) {
            s.precision = 0;
            for (++j; j < n && t.at(j).isDigit(); ++j)
                s.precision = s.precision * 10 + t.at(j).digitValue();
        }
        // An 'l' is accepted only as part of "ld", which formats like 'd'.
        if (j < n && t.at(j) == QLatin1Char('l')) {
            if (j + 1 >= n || t.at(j + 1) != QLatin1Char('d'))
                throw FormatTextError(93, QStringLiteral("Unrecognized pattern ") + t.mid(j - 1, 3)
                                              + QStringLiteral(" in ") + t);
            s.type = QLatin1Char('d');
            j += 2;
        } else {
            // A missing or unknown type letter, including a "%" at the very end, raises 93.
            if (j >= n || !QStringLiteral("sSdiufeEgGxX").contains(t.at(j)))
                throw invalid();
            s.type = t.at(j);
            ++j;
        }
        // argIndex stays within args because every conversion parsed here was counted beforehand.
        out += fit(s, formatValue(s, args.at(argIndex++)));
        i = j;
    }
    // Adds the text after the last conversion.
    out += unescape(literal);
    return out;
}

} // namespace hf
