// SPDX-License-Identifier: GPL-3.0-or-later
// The working-time findings where people look: one month with a known short break and a
// short rest across the month's end, read from the store (SQLCipher, and PostgreSQL when
// HORAFLUX_TEST_ODBC is set), reaches the work list's marks, the analysis tab and every
// export; with the rules switched off for the profile none of it appears.
#include "StoreFixture.h"

#include "accounting/clsCurUser.h"
#include "exports/PrintedReport.h"
#include "exports/ReportSource.h"
#include "exports/clsCSVExport.h"
#include "exports/clsExcelExport.h"
#include "exports/clsHTMLExport.h"
#include "exports/render/ReportDocument.h"
#include "holidays/modHolidays.h"
#include "store/WorkTimeSwitches.h"
#include "timesheet/analysis/WorkTimeView.h"
#include "timesheet/worklist/WorkListModel.h"
#include "worktime/WorkTimeText.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTreeWidget>

namespace hf {
namespace {

using namespace worktime;
using namespace timesheet;

QString pdfText(const exports::PrintedReport& report, const QString& folder) {
    const QString pdf = folder + QStringLiteral("/month.pdf");
    if (const Result made = exports::WritePdf(report, pdf); !made)
        return QStringLiteral("no PDF: ") + made.cause();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    // Narrow cells wrap their words, so the text is compared without white space.
    // The renderer's fonts join "fi" into one glyph.
    return QString::fromUtf8(p.readAllStandardOutput())
        .remove(QRegularExpression(QStringLiteral("\\s")))
        .replace(QChar(0xFB01), QStringLiteral("fi"));
}
QString squeezed(QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); }

class WorkTimeShown : public test::StoreFixture {
protected:
    void add(const char* from, const char* to, const char* pause) {
        QString p = QString::fromLatin1(pause);
        ASSERT_EQ(db().AddNewEntry(m_user, QDateTime::fromString(QString::fromLatin1(from), QStringLiteral("yyyy-MM-dd HH:mm")),
                                   QDateTime::fromString(QString::fromLatin1(to), QStringLiteral("yyyy-MM-dd HH:mm")),
                                   QStringLiteral("P1"), {}, p, {}, false, false),
                  clsDatabase::EntryResult::Stored);
    }
    clsCurUser profile() {
        clsCurUser p;
        EXPECT_TRUE(p.Init(db(), m_user));
        return p;
    }
    exports::MonthReport march() {
        return exports::BuildMonthReport(db(), profile(), 3, 2026, exports::WorkListOptions{}, QDate(2026, 4, 2));
    }
    ProfileCheck check() {
        return CheckProfile(db(), profile(), ReadWorkTimeRules(WorkTimeRulesPath()), QDate(2026, 3, 1), QDate(2026, 3, 31));
    }
    const QString m_user = QStringLiteral("O'Neil");
};

// March 2026 in Bavaria (the German rules):
//   Tue 10th  08:00-14:30, 0:29 pause: 6:01 of work with a break one minute short
//   Wed 11th  08:00-14:31, 0:30 pause: 6:01 of work with the break required, no finding
//   Tue 31st  12:00-22:00, then Wed 1 April from 08:59: 10:59 of rest, 11:00 required
TEST_P(WorkTimeShown, FindingsReachTheListTheAnalysisAndTheExportsUntilSwitchedOff) {
    ASSERT_TRUE(ImportHolidays(db(), HolidayFilePath()));
    ASSERT_TRUE(db().SetRegeln(m_user, 40, 5, 30, 0, 102));
    add("2026-03-10 08:00", "2026-03-10 14:30", "00:29:00");
    add("2026-03-11 08:00", "2026-03-11 14:31", "00:30:00");
    add("2026-03-31 12:00", "2026-03-31 22:00", "00:45:00");
    add("2026-04-01 08:59", "2026-04-01 12:00", "00:00:00");

    const WorkTimeTexts texts;
    const QString shortBreak = texts.finding({Rule::Break, {}, {}, 29 * 60, 30 * 60, 361 * 60, {}});
    const QString shortRest = texts.finding({Rule::Rest, {}, {}, 10 * 3600 + 59 * 60, 11 * 3600, 0, {}});
    ASSERT_TRUE(shortBreak.contains(QStringLiteral("0:29")) && shortBreak.contains(QStringLiteral("6:01"))) << shortBreak.toStdString();
    ASSERT_TRUE(shortRest.contains(QStringLiteral("10:59"))) << shortRest.toStdString();
    const QString title = texts(WorkTimeText::SectionTitle);
    ASSERT_FALSE(title.isEmpty());

    const ProfileCheck found = check();
    ASSERT_EQ(found.error, ProfileCheck::Error::None);
    ASSERT_EQ(found.findings.size(), 2);

    // The work list: the rows of the 10th and the 31st carry the finding in their tip and
    // their colour, the 11th stays plain.
    WorkListModel model;
    model.setHeaders(QStringList(12, QStringLiteral("c")));
    QList<EntryRecord> entries;
    if (ResultSetPtr rs = db().GetWorkList(m_user, QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 4, 1), QTime(0, 0))))
        entries = EntriesFromResult(*rs);
    ASSERT_EQ(entries.size(), 3);
    ApplyEntries(model, entries, RowFormat{}, true);
    ApplyFindings(model, FindingTips(ListFindings(found.findings, texts), {QDate(2026, 3, 10), QDate(2026, 3, 11), QDate(2026, 3, 31)}));
    auto tip = [&](int id) { return model.data(model.index(model.find(QStringLiteral("id%1").arg(id)), 0), Qt::ToolTipRole).toString(); };
    auto marked = [&](int id) { return model.data(model.index(model.find(QStringLiteral("id%1").arg(id)), 5), Qt::BackgroundRole).isValid(); };
    EXPECT_TRUE(tip(entries[0].id).contains(shortBreak)) << tip(entries[0].id).toStdString();
    EXPECT_TRUE(tip(entries[0].id).contains(texts.ruleName(Rule::Break)));
    EXPECT_TRUE(marked(entries[0].id));
    EXPECT_TRUE(tip(entries[1].id).isEmpty());
    EXPECT_FALSE(marked(entries[1].id));
    EXPECT_TRUE(tip(entries[2].id).contains(shortRest)) << tip(entries[2].id).toStdString();

    // The analysis tab lists both with the rule and the law.
    WorkTimePanel panel;
    panel.Show(found, texts);
    QTreeWidget* list = panel.findingsList();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(1), texts.ruleName(Rule::Break));
    EXPECT_EQ(list->topLevelItem(0)->text(2), shortBreak);
    EXPECT_FALSE(list->topLevelItem(0)->text(3).isEmpty());
    EXPECT_EQ(list->topLevelItem(1)->text(2), shortRest);

    // The exports of the month: the section with both findings.
    const exports::MonthReport report = march();
    ASSERT_TRUE(report.table.findings.has_value());
    const QString html = exports::clsHTMLExport().Build(report);
    const QString csv = exports::clsCSVExport().Build(report.table);
    for (const QString& text : {title, shortBreak, shortRest}) {
        EXPECT_TRUE(html.contains(text)) << text.toStdString();
        EXPECT_TRUE(csv.contains(exports::clsCSVExport::Field(text))) << text.toStdString();
    }
    EXPECT_GT(csv.indexOf(title), csv.lastIndexOf(QStringLiteral("2026/03/31"))) << "the section follows the entries";
    EXPECT_EQ(exports::clsExcelExport().Build(report).sheets.size(), 3);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    const QString pdf = pdfText(exports::BuildPrintedReport(report), scratch().folder());
    // Cells side by side may interleave their wrapped lines: the rest by its figures.
    for (const QString& text : {title, shortBreak, QStringLiteral("10:59"), QStringLiteral("11:00")})
        EXPECT_TRUE(pdf.contains(squeezed(text))) << text.toStdString() << "\n" << pdf.toStdString();

    // Switched off for the profile: no finding anywhere.
    ASSERT_TRUE(WriteWorkTimeRulesOff(db(), m_user, QStringLiteral("break,rest")));
    EXPECT_TRUE(check().findings.isEmpty());
    const exports::MonthReport quiet = march();
    EXPECT_FALSE(quiet.table.findings.has_value());
    EXPECT_FALSE(exports::clsHTMLExport().Build(quiet).contains(title));
    EXPECT_FALSE(exports::clsCSVExport().Build(quiet.table).contains(title));
    EXPECT_EQ(exports::clsExcelExport().Build(quiet).sheets.size(), 2);
    EXPECT_FALSE(pdfText(exports::BuildPrintedReport(quiet), scratch().folder()).contains(squeezed(title)));
}

HF_INSTANTIATE_STORE_TESTS(WorkTimeShown);

} // namespace
} // namespace hf
