// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "services/Localize.h"

#include <QDialog>
#include <QHash>
#include <memory>

class QGroupBox;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace hf {
class DatabaseWizardStore;
class FixedPageHost;
class clsDatabase;
class ucrDatabaseProtection;
class ucrHFLanguage;
namespace watcher {
class ucrScreenSaverControl;
class ucrLoggingControl;
class ucrVarianzControl;
}
}

namespace hf::timesheet {

// Whether the options offer the database-protection page: to an administrator on a
// database file only (a server protects itself).
bool OffersDatabaseProtection(int rightsLevel, int databaseVersion);
// The setting of a time unit as its option: "60" for 60er units, anything else 100er.
bool IsSixtyUnits(const QString& setting);

// "Horaflux Optionen": a tree of pages (formatting, language, the watcher's pages, the
// database protection).
class frmPrgOptionen : public QDialog {
    Q_OBJECT
public:
    // runningAccount: whose rights decide about the protection page.
    frmPrgOptionen(std::shared_ptr<clsDatabase> db, const QString& runningAccount, QWidget* parent = nullptr);
    ~frmPrgOptionen() override;

    bool isOK() const { return m_ok; }
    bool hasNode(const QString& key) const { return m_nodes.contains(key); }
    // A click on the node: a leaf shows its page.
    void showNode(const QString& key);
    QWidget* currentPage() const;
    QRadioButton* inputSixty() const { return m_in60; }
    QRadioButton* inputHundred() const { return m_in100; }
    QRadioButton* outputSixty() const { return m_out60; }
    QRadioButton* outputHundred() const { return m_out100; }

    void OKButton_Click();

public slots:
    void ChangeLanguage();

private:
    QString msg(int n) const;
    void buildTree();
    void nodeClicked(QTreeWidgetItem* item);
    bool saveProtection();
    void addFramed(QWidget* page);

    std::shared_ptr<clsDatabase> m_db;
    std::unique_ptr<DatabaseWizardStore> m_store;
    std::unique_ptr<FixedPageHost> m_host;
    bool m_ok = false;
    QTreeWidget* m_tree;
    QStackedWidget* m_pages;
    QHash<QString, QTreeWidgetItem*> m_nodes;
    QHash<QString, QWidget*> m_pageOf;
    QGroupBox* m_format;
    QRadioButton* m_in60;
    QRadioButton* m_in100;
    QRadioButton* m_out60;
    QRadioButton* m_out100;
    ucrHFLanguage* m_language;
    watcher::ucrScreenSaverControl* m_screenSaver;
    watcher::ucrLoggingControl* m_logging;
    watcher::ucrVarianzControl* m_varianz;
    ucrDatabaseProtection* m_protection = nullptr;
    clsLocalize m_loc;
};

// "&Einstellungen ...": true when the options were saved.
bool EditOptions(QWidget* owner, const QString& runningAccount);

} // namespace hf::timesheet
