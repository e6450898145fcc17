// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/ui/FormControls.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>

namespace hf {

namespace {
template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Qt's date and time boxes put their last value back when the focus leaves a text that is
// no value, so a mistyped "25:00" would become the earlier time without a word. These keep
// the text, so the dialog can refuse it and the user sees what to correct.
template <typename Box>
class Strict : public Box {
public:
    explicit Strict(QWidget* parent) : Box(parent) {
        // The box answers a text that is no value with its last value, after the change has
        // been announced: the text is put back once that is done.
        QObject::connect(this->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
            m_typed = holdsValue(text) ? QString() : text;
            if (!m_typed.isEmpty())
                QTimer::singleShot(0, this, [this] { keep(); });
        });
        // A value set by the program replaces what was typed.
        QObject::connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] { m_typed.clear(); });
    }

protected:
    void focusOutEvent(QFocusEvent* event) override {
        Box::focusOutEvent(event);
        keep();
    }

private:
    bool holdsValue(QString text) const {
        int pos = 0;
        return this->validate(text, pos) == QValidator::Acceptable;
    }
    // Quietly: the box would answer the change with its last value again.
    void keep() {
        if (m_typed.isEmpty() || this->lineEdit()->text() == m_typed)
            return;
        const QSignalBlocker quiet(this->lineEdit());
        this->lineEdit()->setText(m_typed);
    }
    QString m_typed;   // a text that is no value, as typed
};

QDateEdit* dateFormat(QDateEdit* d, const char* format) {
    d->setCalendarPopup(true);
    QString display = format ? QString::fromLatin1(format) : QLocale().dateFormat(QLocale::ShortFormat);
    if (!display.contains(QLatin1String("yyyy")))
        display.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    d->setDisplayFormat(display);
    return d;
}

void timeRange(QTimeEdit* t) {
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    t->setTimeRange(QTime(0, 0), QTime(23, 59, 59));
}
} // namespace

QLabel* NamedLabel(const char* name, const char* text, QWidget* parent) {
    return named(new QLabel(QString::fromUtf8(text), parent), name);
}

QRadioButton* NamedOption(const char* name, const char* text, QWidget* parent) {
    return named(new QRadioButton(QString::fromUtf8(text), parent), name);
}

QPushButton* NamedButton(const char* name, const char* text, QWidget* parent) {
    return named(new QPushButton(QString::fromUtf8(text), parent), name);
}

QTimeEdit* TimeBox(const char* name, QWidget* parent) {
    auto* t = named(new QTimeEdit(parent), name);
    timeRange(t);
    return t;
}

QTimeEdit* StrictTimeBox(const char* name, QWidget* parent) {
    QTimeEdit* t = named(new Strict<QTimeEdit>(parent), name);
    timeRange(t);
    return t;
}

bool HoldsValidText(const QAbstractSpinBox* box) { return box->hasAcceptableInput(); }

QLineEdit* DecimalBox(const char* name, QWidget* parent) {
    auto* t = named(new QLineEdit(parent), name);
    t->setAlignment(Qt::AlignRight);
    return t;
}

QDateEdit* DateBox(const char* name, QWidget* parent, const char* format) {
    return dateFormat(named(new QDateEdit(parent), name), format);
}

QDateEdit* StrictDateBox(const char* name, QWidget* parent) {
    return dateFormat(named(new Strict<QDateEdit>(parent), name), nullptr);
}


DialogButtons OkCancelButtons(QWidget* dialog) {
    auto* ok = named(new QPushButton(QStringLiteral("OK"), dialog), "cmdOK");
    ok->setDefault(true);
    auto* cancel = named(new QPushButton(QStringLiteral("Abbrechen"), dialog), "cmdCancel");
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return {ok, cancel, row};
}

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

} // namespace hf
