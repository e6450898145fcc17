// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QWidget>

class QTabWidget;
class QPlainTextEdit;

namespace hf {

// The "DEBUG-Trace" window: one tab per trace category. One per process, made by the
// trace on its first line in a FULL build.
class frmLogging : public QWidget {
    Q_OBJECT
public:
    explicit frmLogging(QWidget* parent = nullptr);
    void WriteLog(const QString& category, const QString& line);
    // Text box of a category's tab (nullptr for an unknown category).
    QPlainTextEdit* logFor(const QString& category) const;
    QTabWidget* tabs() const { return m_tabs; }

private:
    QTabWidget* m_tabs;
    QPlainTextEdit* m_logs[6];
};

// The process's trace window, made and shown on first use; nullptr without a widget
// application.
frmLogging* TraceWindow();

} // namespace hf
