// SPDX-License-Identifier: GPL-3.0-or-later
// hfctl export: every format from the command line, the same bytes for the same data and
// clock, no file on failure, and no widget library in hfctl.
#include "store/clsDatabase.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Runs the built hfctl binary against a scratch store to test its export command. Each format
// written twice must give the same bytes, and each format must escape the remark its own way. An
// .xls name becomes .xlsx, and a PDF is made without a display. Bad arguments and unwritable
// targets must exit nonzero without leaving files, link targets must be refused, a formula-like
// remark must reach CSV as text, and an over-long stored remark must still export. The ExportCli
// fixture creates one user with one entry before each test. A last test checks with ldd that the
// binary links Qt Core but none of the GUI libraries.
struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// A fixed HORAFLUX_NOW and the C locale make the output repeatable. HORAFLUX_PASSWORD and DISPLAY
// are removed from the inherited environment, and standard input is the null device, so anything
// read gets end-of-file instead of waiting. A run that does not exit normally reports -1.
CliResult hfctl(const QString& db, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HORAFLUX_NOW"), QStringLiteral("2004-07-01T09:00:00"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.remove(QStringLiteral("HORAFLUX_PASSWORD"));
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QStringLiteral(HFCTL_PATH), QStringList{QStringLiteral("--db"), db} + args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A missing or unreadable file gives an empty array, so comparisons then fail on content.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Mixes HTML markup, the CSV separator ';', a double quote and a non-ASCII letter, so that each
// format's escaping is exercised.
const QString kNasty = QStringLiteral("<script>alert(1)</script> ; \"x\" \u00C4rger");

class ExportCli : public ::testing::Test {
protected:
    // The user name carries an apostrophe to test quoting. 08:00–16:30 with a 0:30 pause gives
    // 8.00 hours worked and 0.50 hours of pause, as the CSV check below expects.
    void SetUp() override {
        db = dir.filePath(QStringLiteral("t.mdb"));
        ASSERT_EQ(hfctl(db, {QStringLiteral("init")}).exitCode, 0);
        ASSERT_EQ(hfctl(db, {QStringLiteral("user"), QStringLiteral("set"), QStringLiteral("o'neil"), QStringLiteral("--name"),
                             QStringLiteral("Otto O'Neil")}).exitCode, 0);
        const CliResult r = hfctl(db, {QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("o'neil"), QStringLiteral("2004-06-02 08:00"),
                                 QStringLiteral("2004-06-02 16:30"), QStringLiteral("--pause"), QStringLiteral("0:30"),
                                 QStringLiteral("--project"), QStringLiteral("P1"), QStringLiteral("--remark"), kNasty});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    // Extra options are appended after --out.
    CliResult exportTo(const QString& format, const QString& out, const QStringList& more = {}) {
        return hfctl(db, QStringList{QStringLiteral("export"), QStringLiteral("o'neil"), QStringLiteral("2004-06"), QStringLiteral("--format"),
                                     format, QStringLiteral("--out"), out} + more);
    }
    QTemporaryDir dir;
    QString db;
};

TEST_F(ExportCli, EveryFormatKeepsTheTextAndRepeatsItsBytes) {
    for (const QString& format : {QStringLiteral("html"), QStringLiteral("csv"), QStringLiteral("xlsx")}) {
        const QString a = dir.filePath(QStringLiteral("a.") + format);
        const QString b = dir.filePath(QStringLiteral("b.") + format);
        const CliResult r = exportTo(format, a);
        ASSERT_EQ(r.exitCode, 0) << format.toStdString() << r.err.toStdString();
        ASSERT_EQ(exportTo(format, b).exitCode, 0);
        // Two runs with the same data and the same fixed clock must write the same bytes.
        EXPECT_EQ(contents(a), contents(b)) << format.toStdString();
    }
    const QString html = QString::fromUtf8(contents(dir.filePath(QStringLiteral("a.html"))));
    // HTML escapes <, >, the double quote and the apostrophe (&#39;).
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt; ; &quot;x&quot; \u00C4rger")));
    EXPECT_TRUE(html.contains(QStringLiteral("Otto O&#39;Neil")));   // the name the profile was given
    const QString csv = QString::fromUtf8(contents(dir.filePath(QStringLiteral("a.csv"))));
    // CSV wraps the field in quotes and doubles the quotes inside it.
    EXPECT_TRUE(csv.contains(QStringLiteral("\"<script>alert(1)</script> ; \"\"x\"\" \u00C4rger\"")));
    EXPECT_TRUE(csv.contains(QStringLiteral(" ; 8.00 ; 0.50 ; ")));

    // A file name ending in .xls is given .xlsx.
    const CliResult xls = exportTo(QStringLiteral("xlsx"), dir.filePath(QStringLiteral("c.xls")));
    EXPECT_EQ(xls.exitCode, 0);
    EXPECT_TRUE(xls.out.contains(QStringLiteral("c.xlsx")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("c.xlsx"))));

    // PDF without a display: landscape, with the entry and its totals.
    const QString pdf = dir.filePath(QStringLiteral("m.pdf"));
    const CliResult p = exportTo(QStringLiteral("pdf"), pdf);
    ASSERT_EQ(p.exitCode, 0) << p.err.toStdString();
    EXPECT_TRUE(contents(pdf).startsWith("%PDF-"));
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QProcess t;
        t.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        t.waitForFinished(60000);
        // Narrow cells wrap their text, so words are compared without the white space.
        const QString text = QString::fromUtf8(t.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
        for (const QString& expected : {QStringLiteral("<script>alert(1)</script>"), QStringLiteral("\u00C4rger"), QStringLiteral("2004/06/02"),
                                        QStringLiteral("8.00")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
        QProcess i;
        i.start(QStringLiteral("pdfinfo"), {pdf});
        i.waitForFinished(60000);
        // 842 x 595 points is A4 in landscape.
        EXPECT_TRUE(QString::fromUtf8(i.readAllStandardOutput()).contains(QStringLiteral("842 x 595")));
    }
}

TEST_F(ExportCli, FilterAndFailures) {
    const QString out = dir.filePath(QStringLiteral("f.html"));
    // Two --project options, one with an apostrophe, and a title containing "&", which the HTML
    // must escape.
    const CliResult r = exportTo(QStringLiteral("html"), out,
                           {QStringLiteral("--filter"), QStringLiteral("2004-06-01"), QStringLiteral("2004-06-30"), QStringLiteral("--project"),
                            QStringLiteral("P1"), QStringLiteral("--project"), QStringLiteral("O'Reilly"), QStringLiteral("--title"), QStringLiteral("Juni & mehr")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString html = QString::fromUtf8(contents(out));
    EXPECT_TRUE(html.contains(QStringLiteral("Juni &amp; mehr<br>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>\r\nP1\r\n</td>")));

    struct Case {
        QStringList more;
        QString format;
        int exitCode;
    };
    const QString missing = dir.filePath(QStringLiteral("fehlt/x.out"));
    // Exit code 2 is for rejected arguments: an unknown format, --project without --filter, and a
    // filter whose dates are reversed. Exit code 1 is for an output folder that does not exist, in
    // each writable format.
    const Case cases[] = {
        {{}, QStringLiteral("doc"), 2},
        {{QStringLiteral("--project"), QStringLiteral("P1")}, QStringLiteral("html"), 2},
        {{QStringLiteral("--filter"), QStringLiteral("2004-06-30"), QStringLiteral("2004-06-01")}, QStringLiteral("html"), 2},
        {{}, QStringLiteral("html"), 1},
        {{}, QStringLiteral("xlsx"), 1},
        {{}, QStringLiteral("pdf"), 1},
    };
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const Case& c : cases) {
        const CliResult f = exportTo(c.format, missing, c.more);
        EXPECT_EQ(f.exitCode, c.exitCode) << c.format.toStdString() << ' ' << f.err.toStdString();
    }
    // No failed run may leave a file or folder behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

// A link planted at the target (another account's, in a shared folder) is refused in every
// format; the file it leads to stays as it was. A remark that looks like a formula reaches a
// spreadsheet as text.
TEST_F(ExportCli, LinkTargetsRefusedAndFormulasWrittenAsText) {
    const QString victim = dir.filePath(QStringLiteral("own.txt"));
    {
        QFile v(victim);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly) && v.write("mine") == 4);
    }
    // Each format gets its own link to the same own.txt.
    for (const QString& format : {QStringLiteral("csv"), QStringLiteral("html"), QStringLiteral("xlsx"), QStringLiteral("pdf")}) {
        const QString link = dir.filePath(QStringLiteral("plant.") + format);
        ASSERT_TRUE(QFile::link(victim, link));
        const CliResult r = exportTo(format, link);
        EXPECT_EQ(r.exitCode, 1) << format.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("symbolic link"))) << r.err.toStdString();
        EXPECT_EQ(contents(victim), QByteArray("mine")) << format.toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }

    const CliResult add = hfctl(db, {QStringLiteral("entry"), QStringLiteral("add"), QStringLiteral("o'neil"), QStringLiteral("2004-06-03 08:00"),
                                     QStringLiteral("2004-06-03 09:00"), QStringLiteral("--remark"), QStringLiteral("=1+1")});
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    const QString csv = dir.filePath(QStringLiteral("f.csv"));
    ASSERT_EQ(exportTo(QStringLiteral("csv"), csv).exitCode, 0);
    const QString text = QString::fromUtf8(contents(csv));
    // CSV writes the remark with a leading apostrophe inside quotes, so a spreadsheet shows it as
    // text instead of evaluating it.
    EXPECT_TRUE(text.contains(QStringLiteral(" ; \"'=1+1\" ; "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral(" ; =1+1")));
}

// A remark longer than any export takes, stored before texts were bounded (or by another
// program): every format still writes the month.
TEST_F(ExportCli, EveryFormatTakesWhatTheStoreHolds) {
    {
        hf::clsDatabase store;
        // The remark is written straight through SQL, past the text bounds hfctl applies. The
        // enclosing block ends the store object before hfctl runs.
        store.SetDatabasePathInSecure(db);
        ASSERT_TRUE(store.isConnected());
        // Without a WHERE clause, every Status row gets the 40,000-character remark.
        ASSERT_TRUE(store.ExecSQL(QStringLiteral("UPDATE Status SET Bemerkung='%1'").arg(QString(40000, QLatin1Char('r')))));
    }
    for (const QString& format : {QStringLiteral("csv"), QStringLiteral("html"), QStringLiteral("xlsx"), QStringLiteral("pdf")}) {
        const QString out = dir.filePath(QStringLiteral("long.") + format);
        const CliResult r = exportTo(format, out);
        EXPECT_EQ(r.exitCode, 0) << format.toStdString() << ' ' << r.err.toStdString();
        EXPECT_GT(QFileInfo(out).size(), 0) << format.toStdString();
    }
}

TEST(ExportCliBinary, LinksNoWidgetLibrary) {
    QProcess p;
    // ldd lists the shared libraries the binary loads.
    p.start(QStringLiteral("ldd"), {QStringLiteral(HFCTL_PATH)});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString libs = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(libs.contains(QStringLiteral("libQt6Core")));
    EXPECT_FALSE(libs.contains(QStringLiteral("libQt6Widgets")));
    EXPECT_FALSE(libs.contains(QStringLiteral("libQt6Gui")));
    EXPECT_FALSE(libs.contains(QStringLiteral("libQt6PrintSupport")));
}

} // namespace
