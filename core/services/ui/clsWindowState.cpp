// SPDX-License-Identifier: GPL-3.0-or-later
#include "clsWindowState.h"
#include "services/Localize.h"
#include "services/SettingKeys.h"
#include "services/Trace.h"
#include "services/modConst.h"

#include <QMetaObject>
#include <QWidget>

namespace hf {
namespace {

// Invokes the argument-less method on the window and on every descendant widget whose type name
// starts with "ucr". Objects without such a method are skipped.
void callOnPanels(QWidget* window, const char* method) {
    const QByteArray signature = QByteArray(method) + "()";
    auto call = [&](QObject* o) {
        // indexOfMethod needs the full signature, for example "LoadState()", which is why "()" is
        // appended above.
        if (o->metaObject()->indexOfMethod(signature.constData()) >= 0)
            QMetaObject::invokeMethod(o, method, Qt::DirectConnection);
    };
    call(window);
    for (QWidget* child : window->findChildren<QWidget*>())
        if (TypeName(child).startsWith(QLatin1String("ucr")))
            call(child);
}

// Reads an integer setting; a text that is no number keeps the current value.
int readInt(const QString& key, int current, const QString& function) {
    // The current value, as text, is the default, so a missing setting gives back the current
    // value.
    const QString text = ReadSetting(kApplication, ProgramName(), key, QString::number(current));
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok) {
        LogFunc(2, function, QStringLiteral("Information: no number in ") + key);
        return current;
    }
    return v;
}

// Maximised is checked before minimised. These are the values 2, 1 and 0 stored under "_state".
int stateOf(const QWidget* w) {
    if (w->isMaximized()) return 2;
    if (w->isMinimized()) return 1;
    return 0;
}

} // namespace

void clsWindowState::LoadProgramState(QWidget* window) {
    const QString fn = QStringLiteral("LoadProgramState");
    const QString name = window->objectName();
    LogFunc(0, fn, QStringLiteral("Window = ") + name);
    // Keys are built from the object name, for example "frmMain_state" and "frmMain_left" in the
    // program's section.
    const int state = readInt(name + QStringLiteral("_state"), stateOf(window), fn);
    if (state == 2) {
        // The minimised flag is cleared so that a restored maximised window is actually shown.
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    } else if (state == 1) {
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
    } else {
        // Position and size are read only for a normal window. A stored width or height of zero or
        // less leaves the geometry unchanged.
        window->setWindowState(window->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        const QRect g = window->geometry();
        const int left = readInt(name + QStringLiteral("_left"), g.x(), fn);
        const int top = readInt(name + QStringLiteral("_top"), g.y(), fn);
        const int width = readInt(name + QStringLiteral("_width"), g.width(), fn);
        const int height = readInt(name + QStringLiteral("_height"), g.height(), fn);
        if (width > 0 && height > 0)
            window->setGeometry(left, top, width, height);
    }
    // Panels load their state after the window's geometry has been set.
    callOnPanels(window, "LoadState");
    LogFunc(1, fn, QStringLiteral("Window = ") + name);
}

void clsWindowState::SaveProgramState(QWidget* window) {
    const QString fn = QStringLiteral("SaveProgramState");
    const QString name = window->objectName();
    LogFunc(0, fn, QStringLiteral("Window = ") + name);
    // The normal geometry, so that a maximised window comes back to its place when the
    // user restores it.
    const QRect g = window->isMaximized() || window->isMinimized() ? window->normalGeometry() : window->geometry();
    const QString section = ProgramName();
    // The same keys are written here that LoadProgramState reads, all in the section named after
    // the program.
    SaveSetting(kApplication, section, name + QStringLiteral("_state"), QString::number(stateOf(window)));
    SaveSetting(kApplication, section, name + QStringLiteral("_left"), QString::number(g.x()));
    SaveSetting(kApplication, section, name + QStringLiteral("_top"), QString::number(g.y()));
    SaveSetting(kApplication, section, name + QStringLiteral("_width"), QString::number(g.width()));
    SaveSetting(kApplication, section, name + QStringLiteral("_height"), QString::number(g.height()));
    // Panels save their state after the window's own values.
    callOnPanels(window, "SaveState");
    LogFunc(1, fn, QStringLiteral("Window = ") + name);
}

} // namespace hf
