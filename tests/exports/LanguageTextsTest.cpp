// SPDX-License-Identifier: GPL-3.0-or-later
// Every message the builders ask for is in the German and the English language file.
#include "ReportSamples.h"
#include "exports/clsCSVExport.h"
#include "exports/clsExcelExport.h"
#include "exports/clsHTMLExport.h"
#include "services/Localize.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSet>

using namespace hf::exports;
using namespace hf::test;

namespace {

// Keys of one section of a language file.
QMap<QString, QString> section(const QString& file, const QString& name) {
    // An unreadable file yields an empty map, which the caller's assertion then reports together
    // with the language and section.
    QMap<QString, QString> out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    QString current;
    for (const QString& raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // A "[name]" line switches the current section; key lines are kept only while that section
        // is current.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            current = line.mid(1, line.size() - 2);
        else if (current == name && line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char(';')))
            out.insert(line.section(QLatin1Char('='), 0, 0).trimmed(), line.section(QLatin1Char('='), 1).trimmed());
    }
    return out;
}

} // namespace

TEST(ExportTexts, EveryMessageUsedIsInBothLanguages) {
    QSet<int> html, excel, csv;
    // Each builder gets a lookup that records every message number it asks for and answers "x";
    // the inner lambda holds the set by reference, and the sets outlive the builders.
    auto recorder = [](QSet<int>& used) { return [&used](int n) { used.insert(n); return QStringLiteral("x"); }; };
    // Both kinds of user are built, because some messages are asked for only by the employee
    // report or only by the self-employed one.
    for (bool self : {false, true}) {
        clsHTMLExport(recorder(html)).Build(SampleMonth(self));
        clsHTMLExport(recorder(html)).Build(SampleFilter(self));
        clsExcelExport(recorder(excel)).Build(SampleMonth(self));
        clsExcelExport(recorder(excel)).Build(SampleFilter(self));
        clsCSVExport(recorder(csv)).Build(SampleTable(self));
    }
    // Each builder's numbers are checked in the file section named after its class.
    const QList<QPair<QString, QSet<int>>> sections = {{QStringLiteral("clsHTMLExport"), html},
                                                       {QStringLiteral("clsExcelExport"), excel},
                                                       {QStringLiteral("clsCSVExport"), csv}};
    for (const QString& language : {QStringLiteral("German"), QStringLiteral("English")}) {
        const QString file = hf::LocaleFolder() + QStringLiteral("/Horaflux.") + language + QStringLiteral(".properties");
        for (const auto& [name, used] : sections) {
            const QMap<QString, QString> keys = section(file, name);
            // An empty section means the file could not be read or the section is absent.
            ASSERT_FALSE(keys.isEmpty()) << language.toStdString() << ' ' << name.toStdString();
            for (int n : used)
                EXPECT_FALSE(keys.value(QStringLiteral("RegString_%1").arg(n)).isEmpty())
                    << language.toStdString() << ' ' << name.toStdString() << " message " << n;
        }
        const QMap<QString, QString> import = section(file, QStringLiteral("frmImport"));
        // The import form's keys form a fixed list that is checked apart from the builders.
        for (const char* key : {"frmImport", "lblUsers", "fraHint", "lblHint1", "lblHint2", "cmdOK", "cmdCancel"})
            EXPECT_FALSE(import.value(QLatin1String(key)).isEmpty()) << language.toStdString() << ' ' << key;
    }
}
