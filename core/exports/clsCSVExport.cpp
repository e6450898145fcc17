// SPDX-License-Identifier: GPL-3.0-or-later
#include "clsCSVExport.h"

#include "ExportFile.h"
#include "services/Trace.h"

#include <QRegularExpression>

namespace hf::exports {
namespace {
const QString kSeparator = QStringLiteral(" ; ");
const QString kLineEnd = QStringLiteral("\r\n");
} // namespace

clsCSVExport::clsCSVExport() : m_msg(SectionMessages(QStringLiteral("clsCSVExport"))) {}

bool clsCSVExport::LooksLikeFormula(const QString& text) {
    if (text.isEmpty() || !QStringLiteral("=+-@\t\r").contains(text.front()))
        return false;
    // A signed figure ("-1,50", "-01:30") is read as the number it is, never as a formula.
    static const QRegularExpression figure(QStringLiteral("^[-+]?[0-9]+([.,:][0-9]+)*$"));
    return !figure.match(text).hasMatch();
}

QString clsCSVExport::Field(const QString& text) {
    QString t = text;
    // Spreadsheets evaluate a field that begins like a formula; the apostrophe makes it text.
    const bool formula = LooksLikeFormula(t);
    if (formula)
        t.prepend(QLatin1Char('\''));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!formula && !t.contains(QLatin1Char(';')) && !t.contains(QLatin1Char('"')))
        return t;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QString clsCSVExport::Build(const WorkListTable& table) const {
    // Message 12 names the weekday column, which the lines carry after the date.
    QList<int> headers = {1, 12, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    if (table.selfEmployed)
        headers.removeOne(9);
    QStringList header;
    for (int n : headers)
        header << Field(m_msg(n));
    QString out = header.join(kSeparator) + kLineEnd;
    for (const ReportRow& row : table.rows) {
        if (!row.weekdayBlack())
            continue;
        QStringList fields;
        for (int i = 0; i < row.cells.size(); ++i) {
            QString text = row.cells.at(i).trimmed();
            if (i >= 5 && text.endsWith(QLatin1String(" h")))
                text.chop(2);
            fields << Field(text);
        }
        out += fields.join(kSeparator) + kLineEnd;
    }
    // The findings follow as a section of their own: a blank line, its title, its header.
    if (table.findings) {
        const FindingsSection& s = *table.findings;
        out += kLineEnd + Field(s.title) + kLineEnd;
        QStringList head;
        for (const QString& h : s.headers)
            head << Field(h);
        out += head.join(kSeparator) + kLineEnd;
        for (const QStringList& row : s.rows) {
            QStringList fields;
            for (const QString& cell : row)
                fields << Field(cell);
            out += fields.join(kSeparator) + kLineEnd;
        }
    }
    return out;
}

Result clsCSVExport::ExportMonthTo(const QString& path, const WorkListTable& table) const {
    FuncTrace t("ExportMonthTo");
    return WriteExport(path, QByteArray("\xEF\xBB\xBF") + Build(table).toUtf8());
}

} // namespace hf::exports
