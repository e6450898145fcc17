// SPDX-License-Identifier: GPL-3.0-or-later
// Where the programs find their data files: beside the executable in the build tree,
// in ../share/horaflux/ once installed. The helper is copied into each layout and asked.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Layout {
    const char* name;
    QStringList folders;   // made below the root
    QStringList files;     // made below the root (empty files)
    QStringList query;     // helper arguments
    QString expected;      // below the root
};

class DataPaths : public ::testing::TestWithParam<Layout> {};

QString ask(const QString& helper, const QStringList& args) {
    QProcess p;
    p.start(helper, args);
    if (!p.waitForFinished(30000))
        return QStringLiteral("<no answer>");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST_P(DataPaths, FoundWhereTheLayoutPutsThem) {
    const Layout& l = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir r(root.path());
    ASSERT_TRUE(r.mkpath(QStringLiteral("usr/bin")));
    for (const QString& f : l.folders)
        ASSERT_TRUE(r.mkpath(f));
    for (const QString& f : l.files) {
        r.mkpath(QFileInfo(r.filePath(f)).path());
        QFile file(r.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << f.toStdString();
    }
    const QString helper = r.filePath(QStringLiteral("usr/bin/services_helper"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HF_SERVICES_HELPER), helper));
    ASSERT_TRUE(QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const QString canonicalRoot = QDir(root.path()).canonicalPath();
    EXPECT_EQ(ask(helper, l.query), canonicalRoot + QLatin1Char('/') + l.expected);
}

const Layout kLayouts[] = {
    {"BuildTreeLocaleBeside", {"usr/bin/locale"}, {}, {"localefolder"}, "usr/bin/locale"},
    {"InstalledLocale", {"usr/share/horaflux/locale"}, {}, {"localefolder"}, "usr/share/horaflux/locale"},
    // /usr/bin/locale is the C library's program: not the language folder.
    {"InstalledBesideTheLocaleProgram", {"usr/share/horaflux/locale"}, {"usr/bin/locale"}, {"localefolder"},
     "usr/share/horaflux/locale"},
    {"BesideWinsOverInstalled", {"usr/bin/locale", "usr/share/horaflux/locale"}, {}, {"datafolder", "locale"},
     "usr/bin/locale"},
    {"InstalledHolidayFile", {}, {"usr/share/horaflux/holidays/holidays.properties"},
     {"datafile", "holidays/holidays.properties"}, "usr/share/horaflux/holidays/holidays.properties"},
    // A folder of the file's name beside the program is not the file.
    {"HolidayFileNotAFolder", {"usr/bin/holidays/holidays.properties"},
     {"usr/share/horaflux/holidays/holidays.properties"}, {"datafile", "holidays/holidays.properties"},
     "usr/share/horaflux/holidays/holidays.properties"},
    {"NothingShippedNamesTheBesidePath", {}, {}, {"datafile", "holidays/holidays.properties"},
     "usr/bin/holidays/holidays.properties"},
};

INSTANTIATE_TEST_SUITE_P(Layouts, DataPaths, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
