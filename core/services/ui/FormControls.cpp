#include "services/ui/FormControls.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

namespace hf {

namespace {
template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
} // namespace

QLabel* NamedLabel(const char* name, const char* text, QWidget* parent) {
    return named(new QLabel(QString::fromUtf8(text), parent), name);
}

QRadioButton* NamedOption(const char* name, const char* text, QWidget* parent) {
    return named(new QRadioButton(QString::fromUtf8(text), parent), name);
}

QTimeEdit* TimeBox(const char* name, QWidget* parent) {
    auto* t = named(new QTimeEdit(parent), name);
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    t->setTimeRange(QTime(0, 0), QTime(23, 59, 59));
    return t;
}

QLineEdit* DecimalBox(const char* name, QWidget* parent) {
    auto* t = named(new QLineEdit(parent), name);
    t->setAlignment(Qt::AlignRight);
    return t;
}

QDateEdit* DateBox(const char* name, QWidget* parent, const char* format) {
    auto* d = named(new QDateEdit(parent), name);
    d->setCalendarPopup(true);
    QString display = format ? QString::fromLatin1(format) : QLocale().dateFormat(QLocale::ShortFormat);
    if (!display.contains(QLatin1String("yyyy")))
        display.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    d->setDisplayFormat(display);
    return d;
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

} // namespace hf
