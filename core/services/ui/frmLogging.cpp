// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmLogging.h"
#include "TraceWindow.h"
#include "services/Trace.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

namespace hf {
namespace {

// Category matched by logFor, and the tab caption. The index in kTabs is also the index of the tab
// and of m_logs, so the order must stay the same in all three.
struct TabOf { const char* category; const char* caption; };
constexpr TabOf kTabs[6] = {{"SQL", "SQL"},   {"INFO", "Info"}, {"CRYPT", "Crypt"},
                            {"REG", "Registry"}, {"STEP", "Step"}, {"FUNC", "Func"}};

// A QPointer becomes null by itself when its window is deleted, e.g. closed with WA_DeleteOnClose.
// The next TraceWindow() then makes a new window.
QPointer<frmLogging>& windowSlot() {
    static QPointer<frmLogging> w;
    return w;
}

} // namespace

// A tool window with only a title bar and a close button.
frmLogging::frmLogging(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmLogging"));
    setWindowTitle(QStringLiteral("DEBUG-Trace"));
    resize(535, 284);  // 8025 x 4260 twips
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("objTabs"));
    for (int i = 0; i < 6; ++i) {
        m_logs[i] = new QPlainTextEdit;
        // The first box is objLog; the others are objLog_1 to objLog_5.
        m_logs[i]->setObjectName(i == 0 ? QStringLiteral("objLog") : QStringLiteral("objLog_%1").arg(i));
        m_logs[i]->setReadOnly(true);
        m_logs[i]->setLineWrapMode(QPlainTextEdit::NoWrap);
        m_tabs->addTab(m_logs[i], QString::fromLatin1(kTabs[i].caption));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
}

// Exact, case-sensitive comparison: "sql" finds no tab.
QPlainTextEdit* frmLogging::logFor(const QString& category) const {
    for (int i = 0; i < 6; ++i)
        if (category == QLatin1String(kTabs[i].category))
            return m_logs[i];
    return nullptr;
}

// Lines of an unknown category are dropped without notice.
void frmLogging::WriteLog(const QString& category, const QString& line) {
    if (QPlainTextEdit* log = logFor(category))
        log->appendPlainText(line);
}

frmLogging* TraceWindow() {
    QPointer<frmLogging>& w = windowSlot();
    // Widgets are made only under a QApplication. Under a console QCoreApplication, or with no
    // application at all, this returns nullptr and every trace line is dropped.
    if (!w && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        w = new frmLogging;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }
    return w;
}

void TraceWindowWrite(const QString& category, const QString& line) {
    if (frmLogging* w = TraceWindow())
        w->WriteLog(category, line);
}

// Deletes the window at once rather than on close, and clears the slot so a later trace line makes
// a new window.
void CloseTraceWindowImpl() {
    if (QPointer<frmLogging>& w = windowSlot(); w) {
        delete w.data();
        w.clear();
    }
}

// Registers the write and close functions with the trace service, so trace lines reach this
// window.
void InstallTraceWindow() { SetTraceWindowHooks({&TraceWindowWrite, &CloseTraceWindowImpl}); }

} // namespace hf
