// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/entries/frmItem.h"
#include "timesheet/entries/EntryRules.h"
#include "store/EntryRules.h"

#include "services/Clock.h"
#include "services/UserInterface.h"
#include "services/modConst.h"
#include "services/ui/FormControls.h"
#include "store/EntryRules.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace hf::timesheet {

namespace {

// This is the same code that Spezial returns for the overtime option and that setKind selects it
// by.
const QString kUeberstunden = QStringLiteral("\u00dc");

// Inserts text into a list box at its sorted place, unless it is there.
void insertSorted(QComboBox* box, const QString& text) {
    // A duplicate leaves the box unchanged. Otherwise the text goes before the first item that
    // sorts after it ignoring case: "Beta" between "Alpha" and "delta" lands at index 1.
    if (box->findText(text) >= 0)
        return;
    int at = 0;
    while (at < box->count() && QString::compare(box->itemText(at), text, Qt::CaseInsensitive) < 0)
        ++at;
    box->insertItem(at, text);
}

} // namespace

// The range comes from the store's rules. The date pickers and message 12 both use it.
QDate FirstStoreDay() { return QDate(entryrules::kFirstYear, 1, 1); }
QDate LastStoreDay() { return QDate(entryrules::kLastYear, 12, 31); }

frmItem::frmItem(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmItem"));
    setWindowTitle(QStringLiteral("Zeiteintrag"));
    setModal(true);

    auto* general = new QGroupBox(QStringLiteral("Allgemein"), this);
    general->setObjectName(QStringLiteral("fraAllgemein"));
    auto* grid = new QGridLayout(general);
    objProject0 = new QComboBox(general);
    objProject0->setObjectName(QStringLiteral("objProject_0"));
    objProject0->setEditable(true);
    // The free box takes typed text without adding it to its list. The fixed box below offers only
    // the listed projects.
    objProject0->setInsertPolicy(QComboBox::NoInsert);
    objProject1 = new QComboBox(general);
    objProject1->setObjectName(QStringLiteral("objProject_1"));
    objProject1->hide();
    objDate = StrictDateBox("objDate", general);
    objDateTo = StrictDateBox("objDateTo", general);
    // Only the days the store takes can be picked.
    for (QDateEdit* d : {objDate, objDateTo})
        d->setDateRange(FirstStoreDay(), LastStoreDay());
    objVon = StrictTimeBox("objVon", general);
    objBis = StrictTimeBox("objBis", general);
    objPause = StrictTimeBox("objPause", general);
    objVon100 = DecimalBox("objVon100", general);
    objBis100 = DecimalBox("objBis100", general);
    objPause100 = DecimalBox("objPause100", general);
    // The decimal boxes take the place of the pickers, no wider.
    for (QLineEdit* box : {objVon100, objBis100, objPause100})
        box->setMaximumWidth(objVon->sizeHint().width());
    lblBisZum = NamedLabel("lblBisZum", "Bis zum:", general);

    grid->addWidget(NamedLabel("lblProject", "Projekt-ID:", general), 0, 0);
    grid->addWidget(objProject0, 0, 1, 1, 3);
    // Both project boxes share this cell, and Load shows exactly one of them.
    grid->addWidget(objProject1, 0, 1, 1, 3);
    grid->addWidget(NamedLabel("lblEintragsdatum", "Eintragsdatum:", general), 1, 0);
    grid->addWidget(objDate, 1, 1);
    grid->addWidget(lblBisZum, 1, 2);
    grid->addWidget(objDateTo, 1, 3);
    grid->addWidget(NamedLabel("lblVon", "Von:", general), 2, 0);
    grid->addWidget(objVon, 2, 1);
    // The time picker and its decimal box share a cell. Load shows one of the two sets according
    // to decimalUnits.
    grid->addWidget(objVon100, 2, 1);
    grid->addWidget(NamedLabel("lblBis", "Bis:", general), 2, 2);
    grid->addWidget(objBis, 2, 3);
    grid->addWidget(objBis100, 2, 3);
    grid->addWidget(NamedLabel("lblPausenzeit", "Pausenzeit:", general), 3, 0);
    grid->addWidget(objPause, 3, 1);
    grid->addWidget(objPause100, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The end date stays hidden until NewTimeSerie shows it for a series.
    lblBisZum->hide();
    objDateTo->hide();

    auto* work = new QGroupBox(QStringLiteral("Tätigkeit"), this);
    work->setObjectName(QStringLiteral("fraTaetigkeit"));
    auto* workLayout = new QVBoxLayout(work);
    objBeschreibung = new QPlainTextEdit(work);
    objBeschreibung->setObjectName(QStringLiteral("objBeschreibung"));
    objBeschreibung->setTabChangesFocus(true);
    objBeschreibung->setFixedHeight(objBeschreibung->fontMetrics().lineSpacing() * 4 + 12);
    workLayout->addWidget(objBeschreibung);

    auto* special = new QGroupBox(QStringLiteral("Besonderheiten"), this);
    special->setObjectName(QStringLiteral("fraBesonderheiten"));
    auto* kinds = new QGridLayout(special);
    objNoSpecial = NamedOption("objNoSpecial", "Arbeitszeit", special);
    objKrank = NamedOption("objKrank", "Krankheit", special);
    objFahrtzeit = NamedOption("objFahrtzeit", "Fahrtzeit", special);
    objUrlaub = NamedOption("objUrlaub", "Urlaub", special);
    objUeberstunden = NamedOption("objUeberstunden", "Überstunden abfeiern", special);
    objBetriebsurlaub = NamedOption("objBetriebsurlaub", "Feiertag / Betriebsurlaub ", special);
    kinds->addWidget(objNoSpecial, 0, 0);
    kinds->addWidget(objKrank, 1, 0);
    kinds->addWidget(objFahrtzeit, 2, 0);
    kinds->addWidget(objUrlaub, 0, 1);
    kinds->addWidget(objUeberstunden, 1, 1);
    kinds->addWidget(objBetriebsurlaub, 2, 1);
    // A button group is exclusive by default, so exactly one kind is checked at a time.
    m_kinds = new QButtonGroup(this);
    for (QRadioButton* b : {objNoSpecial, objKrank, objFahrtzeit, objUrlaub, objUeberstunden, objBetriebsurlaub})
        m_kinds->addButton(b);

    const DialogButtons buttons = OkCancelButtons(this);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(general);
    layout->addWidget(work);
    layout->addWidget(special);
    layout->addLayout(buttons.row);
    // The window never shrinks below what its visible rows need when widgets are shown or hidden.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmItem::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmItem::cmdCancel_Click);
    // Only the clock pickers carry live rules. The decimal boxes are checked only at OK.
    connect(objVon, &QTimeEdit::timeChanged, this, [this] { onStartChanged(); });
    connect(objBis, &QTimeEdit::timeChanged, this, [this] { onEndChanged(); });
    connect(objPause, &QTimeEdit::timeChanged, this, [this] { onPauseChanged(); });
    connect(objDate, &QDateEdit::dateChanged, this, [this](const QDate& d) { onDateChanged(d); });
    // The proposal is selected when the box gets focus, so typing replaces it.
    // The combo box forwards its focus to the line edit without an event of its own there.
    objProject0->installEventFilter(this);

    m_localize.Init(ProgramName(), this);
    m_localize.ImportStrings();
}

QString frmItem::message(int n, const char* designed) const {
    return m_localize.getRegisteredString(n, designed);
}

bool frmItem::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched == objProject0 && objProject0->lineEdit()) {
        // After the mouse press that gave the focus has placed the cursor.
        QTimer::singleShot(0, objProject0->lineEdit(), &QLineEdit::selectAll);
    }
    // The event is passed on, so focus handling itself is unchanged.
    return QDialog::eventFilter(watched, event);
}

void frmItem::Load(const EditorContext& context) {
    m_context = context;
    const bool decimal = m_context.decimalUnits;
    for (QWidget* w : {static_cast<QWidget*>(objVon), static_cast<QWidget*>(objBis), static_cast<QWidget*>(objPause)})
        w->setVisible(!decimal);
    for (QWidget* w : {objVon100, objBis100, objPause100})
        w->setVisible(decimal);

    // Every field is reset to a new-entry default here. SetFreeEntry or SetEntry override those
    // defaults afterwards.
    objNoSpecial->setChecked(true);
    const QDate today = Clock::today();
    objDate->setDate(today);
    objDateTo->setDate(today);
    objDateTo->setMinimumDate(today);
    // This is set after the dates, so the next change of the date moves "Bis zum" relative to
    // today.
    m_lastDate = today;
    const QTime start(8, 0);
    // setTimes blocks the live rules. For example, a target of 8 from 08:00 proposes 16:00.
    setTimes(start, ProposedEnd(start, m_context.loadTarget, 0));
    setPauseSeconds(0);
    objBeschreibung->clear();
    objUeberstunden->setVisible(m_context.employee);
    objBetriebsurlaub->setVisible(true);

    const bool predefined = m_context.predefined;
    objProject0->clear();
    objProject1->clear();
    if (m_context.projects.isEmpty()) {
        // With no project list, both boxes show "NN", the same default that cmdOK_Click uses for
        // an empty project.
        objProject0->setEditText(QStringLiteral("NN"));
        objProject1->addItem(QStringLiteral("NN"));
        objProject1->setCurrentIndex(0);
    } else {
        objProject0->addItems(m_context.projects);
        objProject1->addItems(m_context.projects);
        objProject0->setEditText(m_context.lastProject);
        // A last project missing from the list leaves the fixed box on the first item that
        // addItems selected.
        const int at = objProject1->findText(m_context.lastProject);
        if (at >= 0)
            objProject1->setCurrentIndex(at);
    }
    objProject0->setVisible(!predefined);
    // visibleProjectBox reads the same flag, so OK takes the project from the box the user saw.
    objProject1->setVisible(predefined);

    // The entry stays new until SetEntry marks it as an edit.
    m_new = true;
    // m_serie persists when NewTimeSerie ran before Load, so the series title survives the reset.
    setWindowTitle(m_serie ? message(2, "Neue Eintragsserie") : message(1, "Zeiteintrag"));
    // Level 1 may not record work time. "Arbeitszeit" is disabled and vacation is preselected, in
    // line with MayStore requiring a special kind at that level.
    objNoSpecial->setEnabled(MayRecordWorkTime(m_context.rightsLevel));
    if (m_context.rightsLevel == 1)
        objUrlaub->setChecked(true);
}

void frmItem::SetFreeEntry(const QDate& date) {
    if (date.isValid())
        objDate->setDate(date);
}

void frmItem::NewTimeSerie() {
    m_serie = true;
    lblBisZum->show();
    objDateTo->show();
    setWindowTitle(message(2, "Neue Eintragsserie"));
}

void frmItem::SetEntry(const QString& project, const QDate& date, const QTime& start, const QTime& end,
                       const QString& pauseText, const QString& description, const QString& kind) {
    objProject0->setEditText(project);
    insertSorted(objProject1, project);
    // After insertSorted the project is always in the fixed box, so findText finds it.
    objProject1->setCurrentIndex(objProject1->findText(project));
    if (date.isValid())
        objDate->setDate(date);
    // Both at once, so the live rules do not bend the end to the old start.
    setTimes(start, end);
    // A single-blank pause text keeps the pause that Load set.
    if (const std::optional<qint64> p = PauseFromRowText(pauseText))
        setPauseSeconds(*p);
    objBeschreibung->setPlainText(description);
    // An empty or unknown kind leaves whichever option is checked, which after Load is
    // "Arbeitszeit" or, at level 1, vacation.
    setKind(kind);
    setWindowTitle(message(3, "Zeiteintrag bearbeiten"));
    m_new = false;
    // A working-time entry opened at level 1 gets the date, times and kinds locked.
    if (LockedForLevel(m_context.rightsLevel, kind))
        applyLevelLock();
}

void frmItem::applyLevelLock() {
    // The project boxes, the description and both pause boxes stay editable.
    for (QWidget* w : {static_cast<QWidget*>(objDate), static_cast<QWidget*>(objDateTo), static_cast<QWidget*>(objVon),
                       static_cast<QWidget*>(objBis), static_cast<QWidget*>(objVon100), static_cast<QWidget*>(objBis100)})
        w->setEnabled(false);
    for (QAbstractButton* b : m_kinds->buttons())
        b->setEnabled(false);
    // This is checked after disabling, so Spezial returns an empty kind and MayStore sees the kind
    // unchanged.
    objNoSpecial->setChecked(true);
    // The tip is shown only when a user interface exists.
    if (UserInterface* ui = GetUserInterface())
        ui->showTip(QStringLiteral("EditItem"),
                    message(4, "Als Benutzer mit Bearbeitungsrecht können Sie bei einem Arbeitszeiteintrag nur "
                               "Projekt, Tätigkeit und Pause ändern. Neu anlegen können Sie nur Einträge für "
                               "Urlaub, Krankheit und andere Besonderheiten."));
}

void frmItem::setKind(const QString& kind) {
    const QString k = kind.trimmed();
    if (k == QLatin1String("K"))
        objKrank->setChecked(true);
    else if (k == QLatin1String("U"))
        objUrlaub->setChecked(true);
    else if (k == kUeberstunden)
        objUeberstunden->setChecked(true);
    else if (k == QLatin1String("F"))
        objFahrtzeit->setChecked(true);
    else if (k == QLatin1String("B"))
        objBetriebsurlaub->setChecked(true);
}

// With none of the special options checked, the result is empty, which means work time.
QString frmItem::Spezial() const {
    if (objKrank->isChecked())
        return QStringLiteral("K");
    if (objUrlaub->isChecked())
        return QStringLiteral("U");
    if (objFahrtzeit->isChecked())
        return QStringLiteral("F");
    if (objUeberstunden->isChecked())
        return kUeberstunden;
    if (objBetriebsurlaub->isChecked())
        return QStringLiteral("B");
    return {};
}

void frmItem::setTimes(const QTime& start, const QTime& end) {
    // The signals are blocked so no live rule reacts. The decimal boxes are filled too, so either
    // representation holds the same times.
    const QSignalBlocker a(objVon), b(objBis);
    objVon->setTime(start);
    objBis->setTime(end);
    objVon100->setText(DecimalHoursText(SecondsOf(start)));
    objBis100->setText(DecimalHoursText(SecondsOf(end)));
}

void frmItem::setPauseSeconds(qint64 seconds) {
    const QSignalBlocker block(objPause);
    objPause->setTime(TimeOfDay(seconds));
    objPause100->setText(DecimalHoursText(seconds));
}

void frmItem::setVon(const QDateTime& value) {
    if (!value.isValid())
        return;
    // Unlike setTimes, this lets the live rules run: a start after the end pulls the end up to it.
    objVon->setTime(value.time());
    objVon100->setText(DecimalHoursText(SecondsOf(value.time())));
}

void frmItem::setBis(const QDateTime& value) {
    if (!value.isValid())
        return;
    objBis->setTime(value.time());
    objBis100->setText(DecimalHoursText(SecondsOf(value.time())));
}

qint64 frmItem::seconds(QTimeEdit* time, QLineEdit* decimal) const {
    // -1 marks unreadable input. Clock mode checks the picker's text, while decimal mode also
    // yields -1 for negative values or 24 hours and more.
    if (!m_context.decimalUnits)
        return HoldsValidText(time) ? SecondsOf(time->time()) : -1;
    return ParseDecimalHours(decimal->text()).value_or(-1);
}

QDateTime frmItem::Von() const {
    const qint64 s = seconds(objVon, objVon100);
    // An unreadable time gives an invalid QDateTime. The date is always objDate's, never the
    // series end.
    return s < 0 ? QDateTime() : QDateTime(objDate->date(), TimeOfDay(s));
}

QDateTime frmItem::Bis() const {
    const qint64 s = seconds(objBis, objBis100);
    return s < 0 ? QDateTime() : QDateTime(objDate->date(), TimeOfDay(s));
}

qint64 frmItem::pauseSeconds() const { return seconds(objPause, objPause100); }

// An unreadable pause becomes 0, that is "00:00:00".
QString frmItem::pause() const { return PauseTimeText(qMax<qint64>(0, pauseSeconds())); }

QString frmItem::Beschreibung() const { return objBeschreibung->toPlainText(); }

QDate frmItem::DatumBis() const { return objDateTo->date(); }

QComboBox* frmItem::visibleProjectBox() const { return m_context.predefined ? objProject1 : objProject0; }

// ---- live rules of the time pickers ----------------------------------------------------

void frmItem::onStartChanged() {
    if (objBis->time() < objVon->time())
        objBis->setTime(objVon->time());
    onPauseChanged();
}

void frmItem::onEndChanged() {
    // An end before the start snaps back to it. For example, start 09:00 with 08:30 typed gives
    // 09:00.
    if (objBis->time() < objVon->time())
        objBis->setTime(objVon->time());
    onPauseChanged();
}

void frmItem::onPauseChanged() {
    const qint64 interval = SecondsOf(objBis->time()) - SecondsOf(objVon->time());
    // For example, 09:00 to 10:00 with a pause of 01:30 gives a pause of 01:00. A negative
    // interval gives 00:00.
    if (SecondsOf(objPause->time()) > interval)
        objPause->setTime(TimeOfDay(qMax<qint64>(0, interval)));
}

// "Bis zum" keeps the length of the series and never lies before the date.
void frmItem::onDateChanged(const QDate& date) {
    // The old end date is read before setMinimumDate, which may itself move it up.
    const QDate oldTo = objDateTo->date();
    const qint64 moved = m_lastDate.isValid() ? m_lastDate.daysTo(date) : 0;
    objDateTo->setMinimumDate(date);
    const QDate to = oldTo.addDays(moved);
    // The end date moves by the same number of days: a date moved from the 10th to the 12th takes
    // an end of the 15th to the 17th. An end that would fall before the date becomes the date
    // itself.
    objDateTo->setDate(to.isValid() && to >= date ? to : date);
    m_lastDate = date;
}

// ---- closing ---------------------------------------------------------------------------

void frmItem::cmdOK_Click() {
    const QString info = QStringLiteral("Information");
    m_projekt = visibleProjectBox()->currentText().trimmed();
    if (m_projekt.isEmpty())
        m_projekt = QStringLiteral("NN");
    // The store refuses longer texts; saying so here keeps what was typed in the window.
    const QString remark = Beschreibung();
    switch (entryrules::TextTooLong(m_projekt, remark)) {
    case entryrules::TextField::Project:
        ShowMessage(message(10, "Die Projekt-ID darf höchstens %1 Zeichen lang sein; sie hat %2. Bitte kürzen Sie sie.")
                        .arg(entryrules::kProjectMaxLength)
                        .arg(m_projekt.size()),
                    Msg::Information, info);
        return;
    case entryrules::TextField::Remark:
        ShowMessage(message(9, "Die Tätigkeit darf höchstens %1 Zeichen lang sein; sie hat %2. Bitte kürzen Sie sie.")
                        .arg(entryrules::kRemarkMaxLength)
                        .arg(remark.size()),
                    Msg::Information, info);
        return;
    case entryrules::TextField::None:
        break;
    }
    // All three times are read before any check, and any -1 stops here.
    const qint64 from = seconds(objVon, objVon100);
    const qint64 to = seconds(objBis, objBis100);
    const qint64 pauseSecs = seconds(objPause, objPause100);
    if (from < 0 || to < 0 || pauseSecs < 0) {
        // What was typed stays for the user to correct; nothing is rewritten.
        if (m_context.decimalUnits)
            ShowMessage(message(8, "Bitte geben Sie die Zeiten als Stunden mit Dezimalstellen ein, z. B. 8,5 für 8 "
                                   "Stunden 30 Minuten."),
                        Msg::Information, info);
        else
            ShowMessage(message(11, "Bitte geben Sie die Zeiten als Uhrzeit von 00:00:00 bis 23:59:59 ein. Es wurde "
                                    "nichts gespeichert."),
                        Msg::Information, info);
        return;
    }
    // The end date counts only for a series.
    if (!HoldsValidText(objDate) || (m_serie && !HoldsValidText(objDateTo))) {
        const QLocale locale;
        ShowMessage(message(12, "Bitte geben Sie ein Datum vom %1 bis zum %2 ein. Es wurde nichts gespeichert.")
                        .replace(QStringLiteral("%1"), locale.toString(FirstStoreDay(), QLocale::ShortFormat))
                        .replace(QStringLiteral("%2"), locale.toString(LastStoreDay(), QLocale::ShortFormat)),
                    Msg::Information, info);
        return;
    }
    const QString kind = Spezial();
    // SpecialTooLong is let through here so that the pause cap below still applies before that
    // message.
    switch (CheckEntry(from, to, kind, m_context.estimatedWorktime)) {
    case EntryCheck::EndBeforeStart:
        ShowMessage(message(5, "Das Ende liegt vor dem Beginn. Bitte korrigieren Sie die Zeiten."), Msg::Information,
                    info);
        return;
    case EntryCheck::EndEqualsStart:
        ShowMessage(message(6, "Beginn und Ende sind gleich. Bitte geben Sie eine Dauer an."), Msg::Information,
                    info);
        // SetEntry writes the read values back into both sets of boxes. It also sets the edit
        // title and clears m_new.
        SetEntry(m_projekt, objDate->date(), TimeOfDay(from), TimeOfDay(to), PauseTimeText(pauseSecs),
                 Beschreibung(), kind);
        return;
    case EntryCheck::SpecialTooLong:
    case EntryCheck::Ok:
        break;
    }
    // A pause longer than the interval is cut to it, without a word.
    const qint64 capped = CappedPause(pauseSecs, from, to);
    if (capped != pauseSecs) {
        if (m_context.decimalUnits) {
            // In decimal units, the box is rewritten only when two decimals show a difference. For
            // example, 3601 seconds capped to 3600 both read "1,00", so the typed text stays.
            if (DecimalHoursText(pauseSecs) != DecimalHoursText(capped))
                objPause100->setText(DecimalHoursText(capped));
        } else {
            setPauseSeconds(capped);
        }
    }
    // The same check runs again after the cap, so the pause is corrected even when the entry is
    // refused.
    if (CheckEntry(from, to, kind, m_context.estimatedWorktime) == EntryCheck::SpecialTooLong) {
        ShowMessage(message(7, "Ein Eintrag für Krankheit, Urlaub oder abgefeierte Überstunden darf nicht länger "
                               "sein als ein Arbeitstag laut Ihren Regeln."),
                    Msg::Information, info);
        return;
    }
    // The store has the last word: whatever it refuses keeps the dialog open, with the
    // commit's message, and the values stay for the user to correct.
    if (m_commit && !m_commit(*this))
        return;
    // m_ok is set before the dialog hides and accepts, so a caller that reads it after exec sees
    // the result.
    m_ok = true;
    hide();
    accept();
}

void frmItem::cmdCancel_Click() {
    // Cancel clears m_ok and rejects; nothing is stored.
    m_ok = false;
    hide();
    reject();
}

} // namespace hf::timesheet
