// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShotKit.h"
#include "services/Localize.h"

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <cstdio>

namespace hf::shots {

// Every XDG variable points to a subfolder of the temporary directory, which is removed together
// with the object. HORAFLUX_DB and HORAFLUX_PASSWORD are removed from the environment. A platform
// already named in QT_QPA_PLATFORM is kept; "offscreen" is set only when the variable is empty.
Sandbox::Sandbox(bool offscreen) {
    const QByteArray home = m_dir.path().toLocal8Bit();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/config");
    qputenv("XDG_DATA_HOME", home + "/data");
    qputenv("XDG_STATE_HOME", home + "/state");
    qputenv("XDG_CACHE_HOME", home + "/cache");
    qunsetenv("HORAFLUX_DB");
    qunsetenv("HORAFLUX_PASSWORD");
    if (offscreen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// 7 and 9 are the numbers handed to ChooseLanguage. English uses the United Kingdom locale.
QList<Language> Languages() {
    return {{7, QStringLiteral("de"), QLocale(QLocale::German, QLocale::Germany)},
            {9, QStringLiteral("en"), QLocale(QLocale::English, QLocale::UnitedKingdom)}};
}

void Use(const Language& language) {
    QLocale::setDefault(language.locale);
    ChooseLanguage(language.id);
}

void Settle(int rounds) {
    for (int i = 0; i < rounds; ++i)
        QApplication::processEvents();
}

// The window is shown and given the default ten settle rounds, so its layout and painting are done
// before grab() reads it.
bool Shoot(QWidget* w, const QString& file) {
    w->show();
    Settle();
    if (w->grab().save(file))
        return true;
    std::fprintf(stderr, "could not write %s\n", qPrintable(file));
    return false;
}

QString OutputFolder(const QStringList& arguments, const QString& fallback) {
    // Index 1 is the first argument after the program name. mkpath also succeeds when the folder
    // already exists.
    const QString folder = arguments.value(1, fallback);
    QDir().mkpath(folder);
    return folder;
}

} // namespace hf::shots
