// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "PageProtocol.h"
#include "WizardStore.h"
#include "services/Localize.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace hf {

// Common state of the wizard's pages: the localizer of the page's section, the store
// taken on the first Initialize, and the frame it runs in.
class StepPage : public WizardPage {
    Q_OBJECT
public:
    explicit StepPage(const QString& typeName, QWidget* parent = nullptr);
    void Initialize(WizardStore* tag, PageHost* frame) override;
    bool Validate(bool bolForward) override { (void)bolForward; return true; }
    QString StepName() const override { return msg(1); }

protected:
    // Message n of the page's own section.
    QString msg(int n) const;
    // The first Initialize, after the store was taken.
    virtual void firstInitialize() {}
    // Every Initialize, after the texts were applied.
    virtual void everyInitialize() {}
    WizardStore* store() const { return m_store; }
    PageHost* frame() const { return m_frame; }

private:
    void bind() const;
    mutable clsLocalize m_loc;
    mutable bool m_bound = false;
    WizardStore* m_store = nullptr;
    PageHost* m_frame = nullptr;
    bool m_initialized = false;
};

class ucrStartAssistent : public StepPage {
    Q_OBJECT
public:
    explicit ucrStartAssistent(QWidget* parent = nullptr);
};

class ucrDBCreateOpen : public StepPage {
    Q_OBJECT
public:
    explicit ucrDBCreateOpen(QWidget* parent = nullptr);
    bool Validate(bool bolForward) override;
    // The step of the open path.
    static constexpr int kOpenStep = 7;

protected:
    void firstInitialize() override;

private:
    QRadioButton* m_optCreate;
    QRadioButton* m_optOpen;
};

class ucrDatabaseProtection : public StepPage {
    Q_OBJECT
public:
    explicit ucrDatabaseProtection(QWidget* parent = nullptr);
    QString StepName() const override { return msg(10); }
    bool Validate(bool bolForward) override;
    void Load(WizardStore* store) override;
    bool ValidateOnly();
    bool Save() override;

protected:
    void firstInitialize() override;

private:
    void applyChoice();
    QRadioButton* m_optLocal;
    QRadioButton* m_optManual;
    QLabel* m_lblPwd1;
    QLabel* m_lblPwd2;
    QLineEdit* m_txtPwd1;
    QLineEdit* m_txtPwd2;
    WizardStore* m_loadedStore = nullptr;
};

// The location of the database: a file (save dialog) or a server (ODBC source dialog).
class LocationPage : public StepPage {
    Q_OBJECT
public:
    LocationPage(const QString& typeName, QWidget* parent);
    void SetDatabase(const QString& location);
    QString GetDatabase() const;
    QString StepName() const override { return msg(1); }

protected:
    void firstInitialize() override;
    // Opens (or creates) the database at the shown location when the store is not there
    // yet; true when the store is connected afterwards.
    bool openShownLocation();
    virtual bool opensExisting() const = 0;

private:
    void choose();
    QRadioButton* m_optFile;
    QRadioButton* m_optServer;
    QLineEdit* m_objDatabase;
};

class ucrSettings : public LocationPage {
    Q_OBJECT
public:
    explicit ucrSettings(QWidget* parent = nullptr);
    bool Validate(bool bolForward) override;

protected:
    bool opensExisting() const override { return false; }
};

class ucrDBSettingsOpen : public LocationPage {
    Q_OBJECT
public:
    explicit ucrDBSettingsOpen(QWidget* parent = nullptr);
    QString StepName() const override { return msg(2); }
    bool Validate(bool bolForward) override;
    // The choice page of the nine-step wizard.
    static constexpr int kChoiceStep = 1;

protected:
    bool opensExisting() const override { return true; }
};

class ucrRegeln : public StepPage {
    Q_OBJECT
public:
    explicit ucrRegeln(QWidget* parent = nullptr);
    bool Validate(bool bolForward) override;
    void Load(WizardStore* store) override;
    bool Save() override;
    bool Selbststaendig() const;

protected:
    void firstInitialize() override { Load(store()); }

private:
    void applyEmployment();
    void applyOvertime();
    void countryChosen(int index);
    void fillStates(const QString& country);

    QList<LaenderRow> m_rows;
    QRadioButton* m_optAngestellter;
    QRadioButton* m_optSelbststaendig;
    QComboBox* m_objLand;
    QComboBox* m_objBundesland;
    QGroupBox* m_fraArbeitszeit;
    QLineEdit* m_objWochentage;
    QLineEdit* m_objWochenarbeitszeit;
    QLineEdit* m_objJahresurlaub;
    QCheckBox* m_chkOvertimeRestricted;
    QLabel* m_lblMaxOvertime;
    QLineEdit* m_txtMaxOvertime;
    QLabel* m_lblMaxOvertimeUnit;
    QCheckBox* m_chkOvertimePayed;
    QLineEdit* m_objFahrtzeitanrechnung;
    bool m_loading = false;
};

class ucrVorgaben : public StepPage {
    Q_OBJECT
public:
    explicit ucrVorgaben(QWidget* parent = nullptr);
    QString StepName() const override { return msg(2); }
    bool Validate(bool bolForward) override;
    void Load(WizardStore* store) override;
    bool Save() override;
    void Selbststaendig(bool on);

protected:
    void firstInitialize() override { Load(store()); }
    void everyInitialize() override;

private:
    QLineEdit* m_objName;
    QLineEdit* m_objKrank;
    QLineEdit* m_objUrlaub;
    QLineEdit* m_objUeberstunden;
    QList<QWidget*> m_balanceWidgets;
};

class ucrEnd : public StepPage {
    Q_OBJECT
public:
    explicit ucrEnd(QWidget* parent = nullptr);

protected:
    void everyInitialize() override;
};

namespace profiles {
// The options page of Profiles that shares the name "ucrSettings" (and so its section of
// the language file): how Profiles starts the time-sheet program for a user.
class ucrSettings : public StepPage {
    Q_OBJECT
public:
    explicit ucrSettings(QWidget* parent = nullptr);
    bool Save() override;

protected:
    void everyInitialize() override;

private:
    QRadioButton* m_opt0;
    QRadioButton* m_opt1;
};
} // namespace profiles

// Text helpers of the pages, free so they can be tested as they are.
// A location that is not empty, names no server and does not end in ".mdb" names a
// folder: the default file in it is meant.
QString CompleteLocation(const QString& location);
// Whole and decimal numbers as the user types them: the locale's form, or with a point.
bool ParseNumber(const QString& text, double& value);
QString FormatNumber(double value);   // "##0.0" in the locale's form
// Whether the connected store's database is protected by a password the user chose.
bool HasOwnPassword(const WizardStore& store);

} // namespace hf
