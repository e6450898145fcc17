// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every screenshot program shares: a throwaway home, the two languages, and the
// grab of one window. The programs themselves only arrange their windows.
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QWidget;

namespace hf::shots {

// A home of its own for one run: HOME and the XDG folders point into a temporary folder
// that goes with the object, and no database of the environment is opened. Without a
// platform chosen the windows are drawn offscreen. Make it before the QApplication.
class Sandbox {
public:
    explicit Sandbox(bool offscreen = true);
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

struct Language {
    int id;        // the language switch's number
    QString tag;   // part of the file names
    QLocale locale;
};

// German, then English.
QList<Language> Languages();
// Switches the string table and the number and date formats.
void Use(const Language& language);

// Lets shown windows lay themselves out and paint.
void Settle(int rounds = 10);
// Shows the window, lets it settle and saves its picture; false (told on stderr) when
// the file could not be written.
bool Shoot(QWidget* w, const QString& file);
// The folder named by the first argument, or the fallback; made when missing.
QString OutputFolder(const QStringList& arguments, const QString& fallback);

} // namespace hf::shots
