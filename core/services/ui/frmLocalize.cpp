// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmLocalize.h"
#include "services/UserInterface.h"
#include "services/modConst.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace hf {

// Clears first, so calling it again (Load, Initialize) adds no duplicates. The returned list maps
// rows to language ids: row r has id ids[r]. Callers must keep it alongside the list.
QList<int> FillLanguageList(QListWidget* list) {
    list->clear();
    QList<int> ids;
    for (const LanguageEntry& e : AvailableLanguages()) {
        // An entry with an empty name ends the list; any entries after it are not offered.
        if (e.name.isEmpty())
            break;
        list->addItem(e.name);
        ids << e.id;
    }
    // Selects the current language's row. When that language is not offered, it falls back to the
    // row of id 9, but only at a row above 0. So with that id first, nothing is selected and
    // currentRow stays -1.
    int row = int(ids.indexOf(CurrentLanguage()));
    if (row < 0) {
        const int english = int(ids.indexOf(9));
        if (english > 0)
            row = english;
    }
    if (row >= 0)
        list->setCurrentRow(row);
    return ids;
}

// Returns at once once a language was chosen, so it can run at every start and still asks only
// once.
void AskLanguageIfNotChosen(QWidget* parent) {
    if (LanguageChosen())
        return;
    frmLocalize dlg(parent);
    dlg.exec();
}

frmLocalize::frmLocalize(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLocalize"));
    setWindowTitle(QStringLiteral("Spracheinstellungen"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Bitte wählen Sie die Sprache der Benutzeroberfläche:"));
    label->setObjectName(QStringLiteral("lblLanguages"));
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("lstLanguages"));
    m_list->setToolTip(QStringLiteral("Sprache der Benutzeroberfläche"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &frmLocalize::cmdOK_Click);
    // A double click on an item confirms just like OK.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &frmLocalize::cmdOK_Click);
    m_ids = FillLanguageList(m_list);
    m_localize.Init(ProgramName(), this);
    m_localize.ImportStrings();
}

void frmLocalize::cmdOK_Click() {
    const int row = m_list->currentRow();
    // Without a valid selection, the message comes from registered string 1, or else a German
    // default. The dialog still closes, with m_ok unchanged.
    if (row < 0 || row >= m_ids.size()) {
        const QString text = m_localize.getRegisteredString(1);
        ShowMessage(text.isEmpty() ? QStringLiteral("Keine Sprache ausgewählt.") : text, Msg::Critical,
                    QStringLiteral("Information"));
    } else {
        ChooseLanguage(m_ids.at(row));
        m_ok = true;
    }
    // Hides first. done() only follows when the dialog is modal; when it is shown non-modally, the
    // caller learns the outcome from OK().
    hide();
    if (isModal())
        done(m_ok ? Accepted : Rejected);
}

ucrHFLanguage::ucrHFLanguage(QWidget* parent) : QWidget(parent) {
    m_frame = new QGroupBox(QStringLiteral("Spracheinstellung"), this);
    m_frame->setObjectName(QStringLiteral("fraLanguage"));
    auto* label = new QLabel(QStringLiteral("Sprache der Benutzeroberfläche:"));
    label->setObjectName(QStringLiteral("lblLanguages"));
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("lstLanguages"));
    m_list->setToolTip(QStringLiteral("Die Änderung gilt sofort für alle geöffneten Fenster."));
    auto* inner = new QVBoxLayout(m_frame);
    inner->addWidget(label);
    inner->addWidget(m_list);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_frame);
    m_localize.Init(ProgramName(), this);
    m_localize.ImportStrings();
    Initialize();
}

// The ids are replaced together with the list's rows, so a row index keeps matching its language
// id after a reload.
void ucrHFLanguage::Initialize() { m_ids = FillLanguageList(m_list); }

// Without a selected row, Save leaves the chosen language unchanged.
void ucrHFLanguage::Save() {
    const int row = m_list->currentRow();
    if (row >= 0 && row < m_ids.size())
        ChooseLanguage(m_ids.at(row));
}

} // namespace hf
