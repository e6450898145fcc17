// SPDX-License-Identifier: GPL-3.0-or-later
#include "timesheet/entries/HistoryDialog.h"

#include "services/Localize.h"
#include "services/modConst.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace hf::timesheet {
namespace {

// Fetches string n of the program's "HistoryDialog" section. Both the field labels and the
// dialog's own texts come from here.
QString text(int n) { return SectionString(ProgramName(), QStringLiteral("HistoryDialog"), n); }

// The trail's keys are the columns in lower case, whichever back end wrote them.
struct Field {
    const char* key;
    int label;
    enum Kind { Time, Pause, Text } kind;
};
// The order of this table is the order of the lines HistoryLines writes. Each label is the section
// string number used as the field's name.
constexpr Field kFields[] = {{"angemeldet", 10, Field::Time}, {"abgemeldet", 11, Field::Time},
                             {"pause", 12, Field::Pause},     {"projekt", 13, Field::Text},
                             {"bemerkung", 14, Field::Text},  {"spezial", 15, Field::Text},
                             {"anwender", 16, Field::Text}};

// A time as the file ("2026-03-10 08:00:00") or the server ("2026-03-10T08:00:00") keeps it.
QDateTime timeOf(const QJsonValue& v) {
    // Taking the first 19 characters drops fractions and zones, and the blank becomes "T". For
    // example, "2026-03-10 08:00:00.000" becomes "2026-03-10T08:00:00".
    return QDateTime::fromString(v.toString().left(19).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
}

QString shown(const Field& f, const QJsonValue& v) {
    if (v.isNull() || v.isUndefined() || (v.isString() && v.toString().isEmpty()))
        return f.kind == Field::Text ? QStringLiteral("–") : text(20);
    if (v.isDouble())
        return QLocale().toString(v.toDouble());
    const QDateTime t = timeOf(v);
    switch (f.kind) {
    case Field::Time:
        // Text that does not parse as a time is shown as it stands.
        return t.isValid() ? QLocale().toString(t, QLocale::ShortFormat) : v.toString();
    case Field::Pause:   // a time of day on the zero date
        return t.isValid() ? t.time().toString(QStringLiteral("HH:mm")) : v.toString();
    case Field::Text:
        break;
    }
    return v.toString();
}

bool same(const Field& f, const QJsonValue& a, const QJsonValue& b) {
    if (f.kind != Field::Text && timeOf(a).isValid() && timeOf(b).isValid())
        return timeOf(a) == timeOf(b);   // the same instant in either spelling
    return a == b;
}

QString actionText(const QString& action) {
    // "I" is an insert and "D" a delete. Any other code gets text 8.
    if (action == QLatin1String("I"))
        return text(7);
    if (action == QLatin1String("D"))
        return text(9);
    return text(8);
}

} // namespace

QStringList HistoryLines(const audit::AuditRow& row) {
    // Text that is not a JSON object yields an empty object. An insert or delete then gives no
    // lines, and an update sees every field as unchanged.
    const QJsonObject before = QJsonDocument::fromJson(row.before.toUtf8()).object();
    const QJsonObject after = QJsonDocument::fromJson(row.after.toUtf8()).object();
    QStringList lines;
    for (const Field& f : kFields) {
        const QString key = QLatin1String(f.key);
        const QString label = text(f.label);
        // Only updates list "anwender", and only when it changed.
        if (row.action == QLatin1String("U")) {
            if (!same(f, before.value(key), after.value(key)))
                lines << QStringLiteral("%1: %2 → %3").arg(label, shown(f, before.value(key)), shown(f, after.value(key)));
        } else if (key != QLatin1String("anwender")) {
            // A delete shows the values before; an insert, or any other non-update code, shows the
            // values after.
            const QJsonObject& values = row.action == QLatin1String("D") ? before : after;
            if (values.contains(key) && !values.value(key).isNull())
                lines << QStringLiteral("%1: %2").arg(label, shown(f, values.value(key)));
        }
    }
    return lines;
}

HistoryDialog::HistoryDialog(const std::optional<QList<audit::AuditRow>>& rows, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HistoryDialog"));
    setWindowTitle(text(21));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lstHistory"));
    m_list->setRootIsDecorated(false);
    m_list->setAlternatingRowColors(true);
    m_list->setWordWrap(true);
    m_list->setHeaderLabels({text(1), text(2), text(3), text(4), text(5), text(6)});
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lblNote"));
    m_note->setWordWrap(true);
    layout->addWidget(m_list);
    layout->addWidget(m_note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(text(19));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Nullopt means the trail could not be read (note 18), and an empty list means there is no
    // history (note 17). The note stays hidden when neither applies.
    if (!rows)
        m_note->setText(text(18));
    else if (rows->isEmpty())
        m_note->setText(text(17));
    m_note->setVisible(!m_note->text().isEmpty());
    m_list->setVisible(rows && !rows->isEmpty());
    // The empty fallback lets the loop run unchanged when rows is nullopt.
    for (const audit::AuditRow& r : rows.value_or(QList<audit::AuditRow>{})) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, QLocale().toString(r.when, QLocale::ShortFormat));
        item->setText(1, r.role);
        item->setText(2, r.actor);
        item->setText(3, r.program);
        item->setText(4, actionText(r.action));
        // The field lines go into one cell, broken by newlines; the list's word wrap and top
        // alignment keep them readable.
        item->setText(5, HistoryLines(r).join(QLatin1Char('\n')));
        for (int c = 0; c < 6; ++c)
            item->setTextAlignment(c, Qt::AlignLeft | Qt::AlignTop);
    }
    // The first five columns fit their content plus 12 pixels. The sixth stretches to the rest of
    // the width.
    for (int c = 0; c < 5; ++c) {
        m_list->resizeColumnToContents(c);
        m_list->setColumnWidth(c, m_list->columnWidth(c) + 12);
    }
    m_list->header()->setStretchLastSection(true);
    resize(880, 360);
}

std::unique_ptr<HistoryDialog> HistoryDialog::create(QWidget* parent, clsDatabase& db, const QString& user, qint64 entryId) {
    // The trail is read before the dialog is built, so the dialog itself never touches the store.
    return std::make_unique<HistoryDialog>(audit::Read(db, user, {}, {}, entryId), parent);
}

void HistoryDialog::showHistory(QWidget* parent, clsDatabase& db, const QString& user, qint64 entryId) {
    // exec blocks until the dialog is closed. The temporary unique_ptr then deletes the dialog.
    create(parent, db, user, entryId)->exec();
}

} // namespace hf::timesheet
