// SPDX-License-Identifier: GPL-3.0-or-later
// Second process for the services tests:
//   set SECTION KEY VALUE       write a setting
//   get SECTION KEY             print a setting ("<missing>" when absent)
//   decrypt KEY                 decipher each line of stdin (hex), print the plain bytes as hex
//   temp                        make a temporary file, print its name, exit
//   datafile REL / datafolder REL   print where a shipped data file / folder is found
//   localefolder                print the folder of the language files
#include "services/Crypt.h"
#include "services/Localize.h"
#include "services/Paths.h"
#include "services/modConst.h"
#include "services/modTemp.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);  // the same settings folder as the tests
    const QStringList a = app.arguments().mid(1);
    QTextStream out(stdout);
    if (a.size() == 4 && a[0] == QLatin1String("set")) {
        hf::SaveSetting(hf::kApplication, a[1], a[2], a[3]);
    } else if (a.size() == 3 && a[0] == QLatin1String("get")) {
        out << hf::ReadSetting(hf::kApplication, a[1], a[2], QStringLiteral("<missing>")) << '\n';
    } else if (a.size() == 2 && a[0] == QLatin1String("decrypt")) {
        QTextStream in(stdin);
        hf::clsCrypt crypt;
        QString line;
        while (in.readLineInto(&line))
            out << crypt.DeCrypt(a[1], line).toLatin1().toHex() << '\n';
    } else if (a.size() == 1 && a[0] == QLatin1String("temp")) {
        out << hf::TempFileName() << '\n';
    } else if (a.size() == 2 && a[0] == QLatin1String("datafile")) {
        out << hf::DataFilePath(a[1]) << '\n';
    } else if (a.size() == 2 && a[0] == QLatin1String("datafolder")) {
        out << hf::DataFolderPath(a[1]) << '\n';
    } else if (a.size() == 1 && a[0] == QLatin1String("localefolder")) {
        out << hf::LocaleFolder() << '\n';
    } else {
        std::fputs("usage: services_helper set|get|decrypt|temp|datafile|datafolder|localefolder ...\n", stderr);
        return 2;
    }
    return 0;
}
