// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The filter dialog "Auswertung": title, date range and the projects of a filter.
#include "services/Localize.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace hf::timesheet {

class clsSimpleStatistic;

class frmEditReport : public QDialog {
    Q_OBJECT
public:
    // Shows the filter's settings; OK writes the dialog's back into it.
    frmEditReport(clsSimpleStatistic& filter, QWidget* parent = nullptr);

    QLineEdit* txtTitle() const { return m_txtTitle; }
    QComboBox* cboTime() const { return m_cboTime; }
    QDateEdit* dtVon() const { return m_dtVon; }
    QDateEdit* dtBis() const { return m_dtBis; }
    QRadioButton* optAll() const { return m_optAll; }
    QRadioButton* optSelect() const { return m_optSelect; }
    QListWidget* lstProjects() const { return m_lstProjects; }

public slots:
    void ChangeLanguage();
    void accept() override;

private:
    void load();
    void rangeChanged();
    clsSimpleStatistic& m_filter;
    clsLocalize m_loc;
    bool m_predefined = false;
    QStringList m_projects;
    QLineEdit* m_txtTitle;
    QComboBox* m_cboTime;
    QDateEdit* m_dtVon;
    QDateEdit* m_dtBis;
    QRadioButton* m_optAll;
    QRadioButton* m_optSelect;
    QListWidget* m_lstProjects;
};

} // namespace hf::timesheet
