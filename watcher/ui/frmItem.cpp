// SPDX-License-Identifier: GPL-3.0-or-later
#include "Centre.h"
#include "store/EntryRules.h"
#include "frmItem.h"

#include "recording/RoundNow.h"
#include "options/WatcherSettings.h"
#include "services/Clock.h"
#include "services/modConst.h"
#include "services/UserInterface.h"
#include "services/ui/FormControls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>

namespace hf::watcher {

// Converts seconds to hours with two decimals in the given locale: 30600 s gives 8.5, shown as
// "8,50" in a German locale or "8.50" in C; 60 s gives "0,02".
QString DecimalHours(qint64 seconds, const QLocale& locale) {
    return locale.toString(double(seconds) / 3600.0, 'f', 2);
}

bool ParseDecimalHours(const QString& text, qint64& seconds, const QLocale& locale) {
    bool ok = false;
    double hours = locale.toDouble(text.trimmed(), &ok);
    if (!ok)
        hours = text.trimmed().toDouble(&ok);   // a point typed on a comma locale
    if (!ok || hours < 0 || hours >= 24)
        return false;
    // Rounds to the nearest second: "8,25" gives 8.25 × 3600 = 29700.
    seconds = qint64(std::llround(hours * 3600.0));
    return true;
}

namespace {
QLineEdit* narrowDecimalBox(const char* name, QWidget* parent) {
    QLineEdit* box = DecimalBox(name, parent);
    box->setMaximumWidth(90);
    return box;
}
// Whole seconds since midnight; milliseconds are cut off.
qint64 secs(const QTime& t) { return t.msecsSinceStartOfDay() / 1000; }
} // namespace

// The decimal mode is read once, here: only the setting "Zeiteinheiten" equal to "100" turns it
// on, and a later change of the setting does not affect a dialog that already exists.
frmItem::frmItem(QWidget* parent) : QDialog(parent), m_boxes(this) {
    setObjectName(QStringLiteral("frmItem"));
    setWindowTitle(QStringLiteral("Zeiteintrag"));
    setModal(true);
    m_decimal = ReadWatcherSetting(Key::Zeiteinheiten).trimmed() == QLatin1String("100");

    auto* general = new QGroupBox(QStringLiteral("Allgemein"), this);
    general->setObjectName(QStringLiteral("fraAllgemein"));
    auto* grid = new QGridLayout(general);
    grid->addWidget(NamedLabel("lblProject", "Projekt-ID:", general), 0, 0);
    // The project widgets are moved into the group box before they are placed in its grid.
    m_boxes.editable()->setParent(general);
    m_boxes.list()->setParent(general);
    grid->addWidget(m_boxes.editable(), 0, 1, 1, 3);
    grid->addWidget(m_boxes.list(), 0, 1, 1, 3);
    grid->addWidget(NamedLabel("lblDate", "Datum:", general), 1, 0);
    objDate = DateBox("objDate", general, "dd.MM.yyyy");
    grid->addWidget(objDate, 1, 1);
    objVon = TimeBox("objVon", general);
    objBis = TimeBox("objBis", general);
    objPause = TimeBox("objPause", general);
    txtVon = narrowDecimalBox("txtVon", general);
    txtBis = narrowDecimalBox("txtBis", general);
    txtPause = narrowDecimalBox("txtPause", general);
    // The end cannot be edited: keepEndCurrent() sets it.
    objBis->setReadOnly(true);
    objBis->setButtonSymbols(QAbstractSpinBox::NoButtons);
    txtBis->setReadOnly(true);
    grid->addWidget(NamedLabel("lblVon", "Von:", general), 2, 0);
    grid->addWidget(NamedLabel("lblBis", "Bis:", general), 2, 2);
    grid->addWidget(NamedLabel("lblPause", "Pause:", general), 3, 0);
    // Both the time edits and the decimal boxes always exist, but only one set is placed in the
    // grid and shown; the other set is hidden.
    grid->addWidget(m_decimal ? static_cast<QWidget*>(txtVon) : objVon, 2, 1);
    grid->addWidget(m_decimal ? static_cast<QWidget*>(txtBis) : objBis, 2, 3);
    grid->addWidget(m_decimal ? static_cast<QWidget*>(txtPause) : objPause, 3, 1);
    for (QWidget* w : {static_cast<QWidget*>(objVon), static_cast<QWidget*>(objBis), static_cast<QWidget*>(objPause)})
        w->setVisible(!m_decimal);
    for (QWidget* w : {txtVon, txtBis, txtPause})
        w->setVisible(m_decimal);
    grid->setColumnStretch(3, 1);

    auto* work = new QGroupBox(QStringLiteral("Tätigkeit"), this);
    work->setObjectName(QStringLiteral("fraTaetigkeit"));
    auto* workLayout = new QVBoxLayout(work);
    objBeschreibung = new QLineEdit(work);
    objBeschreibung->setObjectName(QStringLiteral("objBeschreibung"));
    objBeschreibung->setMaxLength(entryrules::kRemarkMaxLength);
    workLayout->addWidget(objBeschreibung);

    const DialogButtons buttons = OkCancelButtons(this);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(general);
    layout->addWidget(work);
    layout->addLayout(buttons.row);
    setMinimumWidth(420);

    connect(cmdOK, &QPushButton::clicked, this, &frmItem::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmItem::cmdCancel_Click);
    // A change of the start time is copied into the decimal start box.
    connect(objVon, &QTimeEdit::timeChanged, this, [this](QTime t) { txtVon->setText(DecimalHours(secs(t))); });
    // Refreshes the end once a second while the timer runs.
    m_endTimer.setInterval(1000);
    connect(&m_endTimer, &QTimer::timeout, this, &frmItem::keepEndCurrent);

    m_localize.Init(ProgramName(), this);
    m_localize.ImportStrings();
}

// Sets up a new entry and starts the end timer, which only Load starts; FillRunning refreshes the
// end only once.
void frmItem::Load(const ProjectSource& source, const QString& lastProject) {
    m_boxes.fill(source, lastProject, lastProject);
    objDate->setDate(Clock::today());
    objVon->setTime(QTime(8, 0));
    // Also written directly, because setTime() emits no timeChanged when the time is already
    // 08:00.
    txtVon->setText(DecimalHours(8 * 3600));
    setPause(0);
    objBeschreibung->clear();
    setWindowTitle(m_localize.getRegisteredString(1));
    keepEndCurrent();
    m_endTimer.start();
}

void frmItem::FillRunning(const QString& project, const QDateTime& start, qint64 pauseSeconds,
                          const QString& description) {
    // The list gets the project only when findText finds it; with -1 its index stays unchanged.
    m_boxes.editable()->setEditText(project);
    const int at = m_boxes.list()->findText(project);
    if (at >= 0)
        m_boxes.list()->setCurrentIndex(at);
    objDate->setDate(start.date());
    objVon->setTime(start.time());
    txtVon->setText(DecimalHours(secs(start.time())));
    setPause(pauseSeconds);
    objBeschreibung->setText(description);
    setWindowTitle(m_localize.getRegisteredString(3));
    keepEndCurrent();
}

// Only the time of the rounded current moment is used; End() takes the date from objDate.
void frmItem::keepEndCurrent() {
    const QTime end = RoundNow(Clock::now()).time();
    objBis->setTime(end);
    txtBis->setText(DecimalHours(secs(end)));
}

// The time edit wraps at one day, so 90000 s shows 01:00:00, while the decimal box shows 25,00.
void frmItem::setPause(qint64 seconds) {
    objPause->setTime(QTime(0, 0).addSecs(int(seconds % 86400)));
    txtPause->setText(DecimalHours(seconds));
}

// In decimal mode an unreadable box gives -1, which cmdOK_Click() reports and Start() and
// PauseSeconds() clamp to 0.
qint64 frmItem::seconds(QTimeEdit* time, QLineEdit* decimal) const {
    if (!m_decimal)
        return secs(time->time());
    qint64 s = 0;
    return ParseDecimalHours(decimal->text(), s) ? s : -1;
}

QDateTime frmItem::Start() const {
    const qint64 s = seconds(objVon, txtVon);
    return QDateTime(objDate->date(), QTime(0, 0).addSecs(int(qMax<qint64>(0, s))));
}
// Reads the time edit even in decimal mode; keepEndCurrent() writes both end widgets together.
QDateTime frmItem::End() const { return QDateTime(objDate->date(), objBis->time()); }
qint64 frmItem::PauseSeconds() const { return qMax<qint64>(0, seconds(objPause, txtPause)); }
QString frmItem::Beschreibung() const { return objBeschreibung->text(); }

// The project is stored before the checks, so Projekt() changes even when OK is refused. The pause
// is cut to the interval: from 08:00 (28800) to 09:00 (32400) with a 2 h pause leaves 3600 s.
// Stopping the timer freezes the end for the caller.
void frmItem::cmdOK_Click() {
    m_projekt = m_boxes.choice();
    const qint64 from = seconds(objVon, txtVon);
    const qint64 pause = seconds(objPause, txtPause);
    const qint64 to = secs(objBis->time());
    // An unreadable start or pause is reported with string 8 before the order check, which would
    // otherwise compare -1.
    if (from < 0 || pause < 0) {
        ShowMessage(m_localize.getRegisteredString(8),
                    Msg::Information, QStringLiteral("Information"));
        return;
    }
    if (to < from) {
        ShowMessage(m_localize.getRegisteredString(5),
                    Msg::Information, QStringLiteral("Information"));
        return;
    }
    if (pause > to - from)
        setPause(to - from);
    m_ok = true;
    m_endTimer.stop();
    hide();
    accept();
}

// Stops the timer so the end is no longer refreshed while the dialog is closed.
void frmItem::cmdCancel_Click() {
    m_ok = false;
    m_endTimer.stop();
    reject();
}

void frmItem::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    CentreOnScreen(this);
}

} // namespace hf::watcher
