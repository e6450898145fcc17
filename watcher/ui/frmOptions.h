// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "services/Localize.h"

#include <QDialog>

class QPushButton;
class QTabWidget;

namespace hf::watcher {

class ucrLoggingControl;
class ucrScreenSaverControl;
class ucrVarianzControl;

// "Horaflux Watcher Optionen": the three option pages on tabs; "OK" saves them.
class frmOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);
    ucrScreenSaverControl* objScreenSaverControl;
    ucrLoggingControl* objLoggingControl;
    ucrVarianzControl* objVarianzControl;
    QTabWidget* objTabs;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    clsLocalize m_localize;
};

} // namespace hf::watcher
