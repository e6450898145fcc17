// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "services/Localize.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace hf {

// Password prompt of the store: shown when none of its own candidates opens the file.
class frmPassword : public QDialog {
    Q_OBJECT
public:
    explicit frmPassword(QWidget* parent = nullptr);
    void SetDatabaseText(const QString& text);
    QString Password() const { return m_password; }
    bool IsOK() const { return m_ok; }
    // Whether the typed password was saved for the next openings.
    bool Saved() const { return m_saved; }

private:
    void confirm();
    clsLocalize m_loc;
    QLabel* m_lblDatabase;
    QLineEdit* m_txtPassword;
    QCheckBox* m_chkSavePassword;
    QString m_password;
    bool m_ok = false;
    bool m_saved = false;
};

// Progress window of long start-up work.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
    // Shows the text at once, without waiting for the event loop; a text that follows
    // the last one painted within kRepaintMs is painted with the next one or by the loop.
    void SetInfo(const QString& text);
    QString Info() const;
    static constexpr int kRepaintMs = 100;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    clsLocalize m_loc;
    QLabel* m_lblInfo;
    QElapsedTimer m_painted;
};

// A hint that the user can switch off ("Info immer anzeigen").
class frmTip : public QDialog {
    Q_OBJECT
public:
    explicit frmTip(QWidget* parent = nullptr);
    // Shows the hint modally unless the user switched it off; false when not shown.
    static bool ShowTip(QWidget* owner, const QString& name, const QString& text);
    // Whether the hint of that name is to be shown (setting ShowTip_<name>, default "1").
    static bool IsTipEnabled(const QString& name);
    // Prepares the window for a hint without showing it.
    void Prepare(const QString& name, const QString& text);

private:
    clsLocalize m_loc;
    QLabel* m_lblTipText;
    QCheckBox* m_chkShowTip;
    QString m_name;
};

} // namespace hf
